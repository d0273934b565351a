#pragma once

#include "data/ClassHistory.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// An account's role: what it may see and change.
enum class AccountRole {
    Administrator, // 管理员: everything, accounts and locks
    AcademicOffice, // 教务: reads everything, changes no score, locks and reopens
    GradeLeader, // 年级组长/专业负责人: reads the classes of its majors or grades
    ClassTeacher, // 班主任: reads every subject of its classes
    SubjectTeacher, // 任课教师: reads and enters the classes and subjects of its teaching assignments
};

namespace AccountRoles {
// 管理员, 教务, 年级组长/专业负责人, 班主任, 任课教师.
QString word(AccountRole role);
// The role a stored word names; empty (an account from before the roles) is 管理员; an unknown word none.
std::optional<AccountRole> fromWord(const QString& word);
QStringList words();
} // namespace AccountRoles

// 账号范围.范围类别 of a scope row: a major, a grade (a class's 年级) or a class.
namespace ScopeKinds {
inline const QString major = QStringLiteral("专业");
inline const QString grade = QStringLiteral("年级");
inline const QString className = QStringLiteral("班级");
} // namespace ScopeKinds

// One teaching assignment: a teacher enters a class's scores of a subject in a term.
struct TeachingAssignment
{
    QString teacher, className, subject, term;
    bool operator==(const TeachingAssignment&) const = default;
};

// What an account may see and change, read from the database at each action (so that a role
// changed meanwhile holds from the next action on). Reads are narrowed by readCondition in the
// statements the data layer builds; the one write path asks mayWrite of every change.
class AccountScope
{
public:
    // The account's role, its scope rows and its teaching assignments, in a few statements. An
    // account that is not there (deleted meanwhile) sees and changes nothing. Raises DbError.
    static AccountScope read(Database& db, const QString& account);

    const QString& account() const { return m_account; }
    bool exists() const { return m_exists; }
    AccountRole role() const { return m_role; }
    // "王老师（任课教师）"
    QString shownName() const;

    bool isAdministrator() const { return m_exists && m_role == AccountRole::Administrator; }
    // Administrators and 教务 read every score.
    bool readsEverything() const;
    // Whether the account may change any score at all: an administrator, or an account with
    // teaching assignments (教务 never).
    bool changesScores() const;
    // Lock and reopen: administrators and 教务.
    bool locksScores() const;
    // The school's records, accounts and settings: administrators only.
    bool managesSchool() const { return isAdministrator(); }

    const QStringList& majors() const { return m_majors; }
    const QList<int>& grades() const { return m_grades; }
    const QStringList& classes() const { return m_classes; }
    const QList<TeachingAssignment>& assignments() const { return m_assignments; }

    // The condition a score row meets when the account may read it, over the row's 学号, 科目名称
    // and 学期信息 under the alias ("c" → c.学号; empty: the bare names): empty where the account
    // reads everything, "1 = 0" where it reads nothing. A class's scores of a term are those of the
    // students in it in that term (ClassHistory). Every value goes through SqlText.
    QString readCondition(const QString& alias) const;
    // The same for rows a reader has already narrowed to the students in the class in each row's
    // term (a class sheet): empty where the account reads the whole class, whose students those are.
    QString readConditionInClass(const QString& alias, const QString& className) const;
    // The condition on a class name column that holds for the classes the account sees some
    // scores of (the class boxes of the windows): empty where it sees every class.
    QString classCondition(const QString& classColumn) const;

    bool mayRead(const QString& className, const QString& subject, const QString& term) const;
    // Every subject of the class in every term (the role's own classes, majors and grades).
    bool readsWholeClass(const QString& className) const;
    // The subjects the account reads of the class in the term, in the order of its assignments:
    // empty where it reads the whole class (readsWholeClass) or nothing of it.
    QStringList assignedSubjects(const QString& className, const QString& term) const;
    // Of the subjects, in their order, those the account reads of the class in the term (every
    // subject of a class it reads whole); an empty class or term stands for any.
    QStringList readSubjects(const QStringList& subjects, const QString& className, const QString& term) const;
    bool mayWrite(const QString& className, const QString& subject, const QString& term) const;
    // Why a change of the class's subject in the term is refused ("" where it is allowed):
    // "您（王老师，任课教师）没有 计算机2401班 语文（2024-2025学年第一学期）的任课安排，不能修改其成绩。"
    QString writeRefusal(const QString& className, const QString& subject, const QString& term) const;

private:
    QString m_account;
    bool m_exists = false;
    AccountRole m_role = AccountRole::SubjectTeacher;
    QStringList m_majors, m_classes;
    QList<int> m_grades;
    QList<TeachingAssignment> m_assignments;
    QSet<QString> m_readClasses; // the classes of the majors, grades and classes of the role's scope
    ClassHistory::TermRuns m_termRuns; // where the role's scope names classes

    // Whether the role's own scope names classes (majors, grades, classes), and those classes.
    bool readsClasses() const;
    ClassHistory::Classes roleClasses() const;
};

// The teachers assigned to the class's subject in the term, for the record of a change an
// administrator made on their behalf: one statement for the given terms.
class AssignedTeachers
{
public:
    static AssignedTeachers read(Database& db, const QStringList& terms);
    bool isEmpty() const { return m_assignments.isEmpty(); }
    QStringList of(const QString& className, const QString& subject, const QString& term) const;

private:
    QList<TeachingAssignment> m_assignments;
};
