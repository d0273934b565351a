#pragma once

#include <QList>
#include <QString>

class Database;

// One row of a student's class history as 学生班级记录 holds it.
struct StudentClassRecord
{
    qint64 id = 0; // 0: the implied row of a student without rows
    QString className, startTerm, startDate, reason;
    qint64 yearEnd = 0; // 结转编号: the year-end that wrote it, 0 for none
    qint64 termOrder = 0; // 学期信息.ID of 起始学期; 0 for NULL or an unlisted term (the beginning)
};

// A student's class history as a table shows it: 班级, 从, 到, 原因, 日期 and where the row came from.
struct ClassHistoryLine
{
    StudentClassRecord record;
    QString from, to, source;
};

// A student's rows of the class history, in the order ClassHistory reads them.
namespace StudentClassRecords {

inline const QString kBeginning = QStringLiteral("最初");
inline const QString kUntilNow = QStringLiteral("至今");

// The rows of the number in the rule's order: by 起始学期's place among the terms (NULL and
// unlisted first), then as written. Raises DbError.
QList<StudentClassRecord> read(Database& db, const QString& number);

// The lines of the student (学生信息.ID): each row from its 起始学期 to the term before the next
// row's (— where the next row starts in the same term, so that this one never held a term), the
// last one 至今 unless it is a 转出 or 毕业 (the student left then, —). A student without rows has
// one line: 所属班级 from the beginning, 入学. Empty for an unknown ID. Raises DbError.
QList<ClassHistoryLine> lines(Database& db, qint64 studentId);

} // namespace StudentClassRecords
