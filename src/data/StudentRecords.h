#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The records of the students who have left the school (ClassHistory: their row in effect after
// every term is a 转出 or 毕业) are kept as they were, read-only: whatever writes a 学生信息 record
// (the edit window, the import of students) asks here inside its transaction and writes nothing on
// a refusal. Deleting a record is not an edit: it stays an administrator's.
namespace StudentRecords {

// Why the records of these numbers may not be changed: the first of them (by number) who has left,
// named, with how they left (毕业, 转出); empty where none has. One statement.
QString leftRefusal(Database& db, const QStringList& numbers);

// A student the class history holds changes class by 调班 alone, which records from which term:
// setting 所属班级 by itself would part it from the history. A student without rows keeps the plain
// correction of their one class.
QString classChangeReason();
// The condition that the student of the number column has class history rows.
QString hasClassHistory(const QString& numberColumn);
// Whether the class history holds the student of that number. One statement.
bool inClassHistory(Database& db, const QString& number);
// Why these students (学号 -> the class they would get) may not be given their classes so: the first
// of them (by number) the history holds whose stored class differs, named; empty where none. One
// statement.
QString classChangeRefusal(Database& db, const QHash<QString, QString>& newClasses);

} // namespace StudentRecords
