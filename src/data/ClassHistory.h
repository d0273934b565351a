#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The class of a student in a term, from 学生班级记录. Each row says: from 起始学期 on (terms in the
// order of 学期信息.ID; a NULL or unlisted 起始学期 is the beginning) the student is in 班级名称,
// until their next row (rows of the same term in the order they were written, by ID). In a term
// before their first row a student is in no class (not yet at the school); from a 转出 or 毕业 row
// on they are in none either (they have left). A student without rows is in 学生信息.所属班级 in
// every term, as before the history was kept. A term that 学期信息 does not list comes after every
// listed one.
//
// Every reader that asks "who was in which class then" uses these statement texts, so that the
// rule lives here alone. Every value goes through SqlText; the texts run on every engine.
namespace ClassHistory {

// 原因 of a row.
namespace Reasons {
inline const QString entry = QStringLiteral("入学");
inline const QString promotion = QStringLiteral("升级");
inline const QString transfer = QStringLiteral("调班");
inline const QString heldBack = QStringLiteral("留级");
inline const QString joined = QStringLiteral("转入");
inline const QString left = QStringLiteral("转出");
inline const QString graduated = QStringLiteral("毕业");
} // namespace Reasons

// Whether a row of this 原因 means the student has left the school (转出, 毕业).
bool isLeaving(const QString& reason);

// Which classes a reader asks about: a condition on a class name column.
class Classes
{
public:
    using Condition = std::function<QString(const QString& column)>;

    static Classes all() { return Classes(nullptr); }
    static Classes one(const QString& className);
    // A condition of the caller's own on the column, its values quoted with SqlText.
    static Classes where(Condition condition) { return Classes(std::move(condition)); }

    // The condition on the column, "1 = 1" for every class.
    QString on(const QString& column) const;

private:
    explicit Classes(Condition condition)
        : m_condition(std::move(condition))
    {
    }
    Condition m_condition;
};

// The statement that gives every student without rows their first: 所属班级 from the first term (by
// 学期信息.ID) that has their scores (NULL where none), 原因 入学; what a database made before the
// history was kept starts with. A number that students of different classes share stays without
// rows (one row could not tell them apart). Optionally only for the students a condition on s.学号
// names. Its literals are plain ('…'), so that the schema's scripts can take it for every engine.
QString firstRows(const QString& studentCondition = QString());

// A SELECT of the students in one of the classes in the term: columns 学号, 班级名称 and 学生, a
// student at most once. 学生 is NULL for a student with rows, else their 学生信息.ID: a number that
// two students without rows share is in the class of each of them, so a reader joining 学生信息 by
// 学号 also matches k.学生 IS NULL OR k.学生 = s.ID.
QString studentsInTerm(const QString& term, const Classes& classes);

// The same for now: after the last term, each student's last row.
QString studentsNow(const Classes& classes);

// The condition on a row of a student's number and current class (学生信息.所属班级, as viw成绩 shows
// it): the student was in one of the classes in the term. One uncorrelated set serves every row.
QString inClassesInTerm(
    const QString& numberColumn, const QString& classColumn, const QString& term, const Classes& classes);

// For a student of 学生信息 under an alias ("s"), and a term column of a row beside it (a score's
// 学期信息): the student was in one of the classes in that term (a correlated test for each row).
QString inClassesThen(const QString& student, const QString& termColumn, const Classes& classes);
// The same student's class in that term, NULL where they were in none.
QString classThen(const QString& student, const QString& termColumn);
// The student was in one of the classes in some term.
QString everInClasses(const QString& student, const Classes& classes);

// A SELECT of the numbers (one column, 学号) of the students who have left the school: their
// row in effect after every term is a 转出 or 毕业. A student without rows has not left. Their
// records and scores are kept, read-only, and the current lists leave them out by default.
QString leftStudents();
// The condition on a number column: that student has left (one uncorrelated set for every row).
QString hasLeft(const QString& numberColumn);

} // namespace ClassHistory
