#pragma once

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

} // namespace StudentRecords
