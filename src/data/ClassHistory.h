#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;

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
// The same for a term given as an expression (a column, a parameter of a server's function).
QString studentsInTermOf(const QString& termExpression, const Classes& classes);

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

// A SELECT of the subjects (科目名称, of 科目信息) the class has scores in: scores of students in
// the class in the score's term. Each subject stops at its first such score.
QString subjectsOfClass(const QString& className);

// The terms of 学期信息 in their order, cut into runs over which the students in the classes stay
// the same: a run begins at the first term and at each term where a row of a student ever in one
// of the classes starts. A score row's reader then needs one set of students a run, not a term.
class TermRuns
{
public:
    // In one statement. Raises DbError.
    static TermRuns read(Database& db, const Classes& classes);

    const QList<QStringList>& runs() const { return m_runs; }

    // The condition on a score row's number and term columns: the student was in one of the
    // classes (the same as given to read) in the row's term; a term 学期信息 does not list comes
    // after every term. A CASE picks the row's run, so that only the sets of the runs read are
    // made and the reader's own conditions keep leading the plan.
    QString condition(const QString& numberColumn, const QString& termColumn, const Classes& classes) const;

private:
    QList<QStringList> m_runs;
};

// A SELECT of the numbers (one column, 学号) of the students who have left the school: their
// row in effect after every term is a 转出 or 毕业. A student without rows has not left. Their
// records and scores are kept, read-only, and the current lists leave them out by default.
QString leftStudents();
// The condition on a number column: that student has left (one uncorrelated set for every row).
QString hasLeft(const QString& numberColumn);
// Its opposite, for the lists that leave those students out: a NULL number has not left either.
QString hasNotLeft(const QString& numberColumn);
// For a student of 学生信息 under an alias: the 原因 of the row by which they left (转出, 毕业),
// NULL where they are still at the school.
QString leftAs(const QString& student);

// A SELECT of the students of the numbers (SQL literals) in each of the terms: columns 学号, 姓名,
// 学期信息, 班级名称 (their class in that term, NULL where they were in none) and 离校 (leftAs), a
// row per student and term. For a writer that checks a batch's keys against the class each
// score's term had.
QString studentsInTerms(const QStringList& numberLiterals, const QStringList& terms);

} // namespace ClassHistory
