#include "data/AccountScope.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QMap>

namespace AccountRoles {

QString word(AccountRole role)
{
    switch (role) {
    case AccountRole::AcademicOffice:
        return QStringLiteral("教务");
    case AccountRole::GradeLeader:
        return QStringLiteral("年级组长/专业负责人");
    case AccountRole::ClassTeacher:
        return QStringLiteral("班主任");
    case AccountRole::SubjectTeacher:
        return QStringLiteral("任课教师");
    case AccountRole::Administrator:
        break;
    }
    return QStringLiteral("管理员");
}

namespace {
constexpr AccountRole kRoles[] = { AccountRole::Administrator, AccountRole::AcademicOffice, AccountRole::GradeLeader,
    AccountRole::ClassTeacher, AccountRole::SubjectTeacher };
} // namespace

QStringList words()
{
    QStringList out;
    for (AccountRole r : kRoles)
        out << word(r);
    return out;
}

std::optional<AccountRole> fromWord(const QString& text)
{
    const QString w = text.trimmed();
    if (w.isEmpty())
        return AccountRole::Administrator;
    for (AccountRole r : kRoles)
        if (word(r) == w)
            return r;
    return std::nullopt;
}

} // namespace AccountRoles

namespace {

QString column(const QString& alias, const char* name)
{
    return alias.isEmpty() ? QString::fromUtf8(name) : alias + u'.' + QString::fromUtf8(name);
}

QString literals(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << SqlText(v);
    return out.join(u',');
}

// The students in the classes in the term (a condition on a student number column): the one place
// that says which students' scores of a term are a class's, by the class history, so that a
// student who changed class is read with their old class in its terms and with the new one from
// the change on. One uncorrelated set a term serves every row.
QString inClasses(const QString& numberColumn, const QString& term, const ClassHistory::Classes& classes)
{
    return QStringLiteral("%1 IN (SELECT k.学号 FROM (%2) k)")
        .arg(numberColumn, ClassHistory::studentsInTerm(term, classes));
}

QList<TeachingAssignment> assignmentsOf(const RecordsetPtr& rs)
{
    QList<TeachingAssignment> out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const TeachingAssignment a { Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)),
            Value::text(rs->valueAt(i, 2)), Value::text(rs->valueAt(i, 3)) };
        if (!out.contains(a))
            out << a;
    }
    return out;
}

const QString kAssignmentColumns = QStringLiteral("select 教师, 班级名称, 科目名称, 学期信息 from 任课安排 where ");

} // namespace

AccountScope AccountScope::read(Database& db, const QString& account)
{
    AccountScope s;
    s.m_account = account;
    const RecordsetPtr role
        = db.OpenRecordset(QStringLiteral("select 角色 from 管理员信息 where 管理员名称 = %1").arg(SqlText(account)));
    if (role->RecordCount() == 0)
        return s;
    // A word the program does not know grants nothing beyond a teacher's assignments.
    s.m_exists = true;
    s.m_role = AccountRoles::fromWord(Value::text(role->valueAt(0, 0))).value_or(AccountRole::SubjectTeacher);
    if (s.readsEverything())
        return s;
    const RecordsetPtr rows = db.OpenRecordset(
        QStringLiteral("select 范围类别, 范围值 from 账号范围 where 账号 = %1 order by ID").arg(SqlText(account)));
    for (int i = 0; i < rows->RecordCount(); ++i) {
        const QString kind = Value::text(rows->valueAt(i, 0)), value = Value::text(rows->valueAt(i, 1)).trimmed();
        bool number = false;
        const int grade = value.toInt(&number);
        if (s.m_role == AccountRole::GradeLeader && kind == ScopeKinds::major)
            s.m_majors << value;
        else if (s.m_role == AccountRole::GradeLeader && kind == ScopeKinds::grade && number)
            s.m_grades << grade;
        else if (s.m_role == AccountRole::ClassTeacher && kind == ScopeKinds::className)
            s.m_classes << value;
    }
    s.m_assignments = assignmentsOf(db.OpenRecordset(
        kAssignmentColumns + QStringLiteral("教师 = %1 order by 学期信息, 班级名称, 科目名称").arg(SqlText(account))));
    s.m_readClasses = QSet<QString>(s.m_classes.cbegin(), s.m_classes.cend());
    if (!s.m_majors.isEmpty() || !s.m_grades.isEmpty()) {
        const RecordsetPtr rs
            = db.OpenRecordset(QStringLiteral("select 班级名称 from 班级信息 where ") + s.classCondition(QString()));
        for (int i = 0; i < rs->RecordCount(); ++i)
            s.m_readClasses.insert(Value::text(rs->valueAt(i, 0)));
    }
    if (s.readsClasses())
        s.m_termRuns = ClassHistory::TermRuns::read(db, s.roleClasses()); // the students in them then
    return s;
}

QString AccountScope::shownName() const
{
    return QStringLiteral("%1（%2）").arg(m_account, AccountRoles::word(m_role));
}

bool AccountScope::readsEverything() const
{
    return m_exists && (m_role == AccountRole::Administrator || m_role == AccountRole::AcademicOffice);
}

bool AccountScope::changesScores() const
{
    return isAdministrator() || (m_exists && m_role != AccountRole::AcademicOffice && !m_assignments.isEmpty());
}

bool AccountScope::locksScores() const { return readsEverything(); }

QString AccountScope::classCondition(const QString& classColumn) const
{
    if (readsEverything())
        return QString();
    QStringList parts;
    if (!classColumn.isEmpty()) {
        // Every class the role's own scope names, and every class of an assignment.
        QStringList named = m_classes;
        for (const TeachingAssignment& a : m_assignments)
            if (!named.contains(a.className))
                named << a.className;
        if (!named.isEmpty())
            parts << QStringLiteral("%1 IN (%2)").arg(classColumn, literals(named));
        if (!m_majors.isEmpty() || !m_grades.isEmpty())
            parts << QStringLiteral("%1 IN (SELECT 班级名称 FROM 班级信息 WHERE %2)")
                         .arg(classColumn, classCondition(QString()));
    } else {
        // The classes of the majors and grades, as a condition on 班级信息's own columns.
        if (!m_majors.isEmpty())
            parts << QStringLiteral("所属专业 IN (%1)").arg(literals(m_majors));
        if (!m_grades.isEmpty()) {
            QStringList numbers;
            for (int g : m_grades)
                numbers << QString::number(g);
            parts << QStringLiteral("年级 IN (%1)").arg(numbers.join(u','));
        }
    }
    if (parts.isEmpty())
        return QStringLiteral("1 = 0");
    return parts.size() == 1 ? parts.first() : u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

QString AccountScope::readCondition(const QString& alias) const
{
    if (readsEverything())
        return QString();
    const QString number = column(alias, "学号");
    QStringList parts;
    // Every subject of the role's classes, in every term: their students then.
    if (readsClasses())
        parts << m_termRuns.condition(number, column(alias, "学期信息"), roleClasses());
    // The assignments' classes, one condition per subject and term, which the index of the score
    // table's (科目名称, 学期信息, 学号) serves.
    QMap<QPair<QString, QString>, QStringList> bySubjectTerm;
    for (const TeachingAssignment& a : m_assignments)
        bySubjectTerm[{ a.subject, a.term }] << a.className;
    for (auto it = bySubjectTerm.cbegin(); it != bySubjectTerm.cend(); ++it) {
        const QString classes = literals(it.value());
        parts << QStringLiteral("(%1 = %2 AND %3 = %4 AND %5)")
                     .arg(column(alias, "科目名称"), SqlText(it.key().first), column(alias, "学期信息"),
                         SqlText(it.key().second),
                         inClasses(number, it.key().second, ClassHistory::Classes::where([classes](const QString& c) {
                             return QStringLiteral("%1 IN (%2)").arg(c, classes);
                         })));
    }
    if (parts.isEmpty())
        return QStringLiteral("1 = 0");
    return parts.size() == 1 ? parts.first() : u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

QString AccountScope::readConditionInClass(const QString& alias, const QString& className) const
{
    return readsWholeClass(className) ? QString() : readCondition(alias);
}

bool AccountScope::readsClasses() const
{
    return !readsEverything() && (!m_classes.isEmpty() || !m_majors.isEmpty() || !m_grades.isEmpty());
}

ClassHistory::Classes AccountScope::roleClasses() const
{
    return ClassHistory::Classes::where([this](const QString& c) {
        QStringList named;
        if (!m_classes.isEmpty())
            named << QStringLiteral("%1 IN (%2)").arg(c, literals(m_classes));
        if (!m_majors.isEmpty() || !m_grades.isEmpty())
            named << QStringLiteral("%1 IN (SELECT 班级名称 FROM 班级信息 WHERE %2)").arg(c, classCondition(QString()));
        return named.size() == 1 ? named.first() : u'(' + named.join(QStringLiteral(" OR ")) + u')';
    });
}

bool AccountScope::mayRead(const QString& className, const QString& subject, const QString& term) const
{
    return readsEverything() || m_readClasses.contains(className) || mayWrite(className, subject, term);
}

bool AccountScope::readsWholeClass(const QString& className) const
{
    return readsEverything() || m_readClasses.contains(className);
}

QStringList AccountScope::assignedSubjects(const QString& className, const QString& term) const
{
    QStringList out;
    if (readsWholeClass(className))
        return out;
    for (const TeachingAssignment& a : m_assignments)
        if (a.className == className && a.term == term && !out.contains(a.subject))
            out << a.subject;
    return out;
}

QStringList AccountScope::readSubjects(const QStringList& subjects, const QString& className, const QString& term) const
{
    if (className.isEmpty() ? readsEverything() || !m_readClasses.isEmpty() : readsWholeClass(className))
        return subjects;
    QSet<QString> assigned;
    for (const TeachingAssignment& a : m_assignments)
        if ((className.isEmpty() || a.className == className) && (term.isEmpty() || a.term == term))
            assigned.insert(a.subject);
    QStringList out;
    for (const QString& s : subjects)
        if (assigned.contains(s))
            out << s;
    return out;
}

bool AccountScope::mayWrite(const QString& className, const QString& subject, const QString& term) const
{
    if (isAdministrator())
        return true;
    if (!m_exists || m_role == AccountRole::AcademicOffice)
        return false;
    for (const TeachingAssignment& a : m_assignments)
        if (a.className == className && a.subject == subject && a.term == term)
            return true;
    return false;
}

QString AccountScope::writeRefusal(const QString& className, const QString& subject, const QString& term) const
{
    if (mayWrite(className, subject, term))
        return QString();
    if (!m_exists)
        return QStringLiteral("账号“%1”已不存在，不能修改成绩。").arg(m_account);
    if (m_role == AccountRole::AcademicOffice)
        return QStringLiteral("您（%1，教务）不能修改成绩。").arg(m_account);
    const QString where = className.isEmpty() ? QStringLiteral("（不在任何班级的学生）") : className;
    return QStringLiteral("您（%1，%2）没有 %3 %4（%5）的任课安排，不能修改其成绩。")
        .arg(m_account, AccountRoles::word(m_role), where, subject, term);
}

AssignedTeachers AssignedTeachers::read(Database& db, const QStringList& terms)
{
    AssignedTeachers t;
    if (!terms.isEmpty())
        t.m_assignments = assignmentsOf(db.OpenRecordset(
            kAssignmentColumns + QStringLiteral("学期信息 in (%1) order by 教师").arg(literals(terms))));
    return t;
}

QStringList AssignedTeachers::of(const QString& className, const QString& subject, const QString& term) const
{
    QStringList out;
    for (const TeachingAssignment& a : m_assignments)
        if (a.className == className && a.subject == subject && a.term == term && !out.contains(a.teacher))
            out << a.teacher;
    return out;
}
