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

// A SELECT of the students in one of the classes in the term: columns 学号 and 班级名称, a student
// at most once (where 学生信息 holds a number twice, as often as its classes differ).
QString studentsInTerm(const QString& term, const Classes& classes);

// The same for every term 学期信息 lists: columns 学号, 学期信息 (the term's name) and 班级名称.
QString studentsByTerm(const Classes& classes);

// The condition on a student number column: the student was in one of the classes in the term.
QString inClassesInTerm(const QString& numberColumn, const QString& term, const Classes& classes);

} // namespace ClassHistory
