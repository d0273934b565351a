#include "maintenance/ScopedLists.h"

#include "data/ClassHistory.h"
#include "data/SqlDialect.h"
#include "shell/Globals.h"

#include <QStringList>

namespace ScopedLists {

namespace {

QString narrowed(const QString& statement, const QString& condition)
{
    if (condition.isEmpty())
        return statement;
    const bool where = statement.contains(QStringLiteral(" where "), Qt::CaseInsensitive);
    return statement + (where ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condition;
}

} // namespace

QString ofVisibleClasses(const QString& statement, const QString& classColumn)
{
    return narrowed(statement, currentScope().classCondition(classColumn));
}

QString ofVisibleSubjects(
    const QString& statement, const QString& subjectColumn, const QString& className, const QString& term)
{
    const AccountScope scope = currentScope();
    if (scope.readsWholeClass(className))
        return statement;
    QStringList assigned;
    for (const TeachingAssignment& a : scope.assignments())
        if (a.className == className && !assigned.contains(a.subject))
            assigned << a.subject;
    QStringList literals;
    for (const QString& s : scope.readSubjects(assigned, className, term))
        literals << SqlText(s);
    return narrowed(statement,
        literals.isEmpty() ? QStringLiteral("1 = 0")
                           : QStringLiteral("%1 IN (%2)").arg(subjectColumn, literals.join(u',')));
}

QString classes()
{
    return ofVisibleClasses(QStringLiteral("Select 班级名称 from 班级信息"), QStringLiteral("班级名称"));
}

QString ofStudentsAtSchool(const QString& statement, const QString& numberColumn)
{
    return narrowed(statement, ClassHistory::hasNotLeft(numberColumn));
}

QString studentNumbers(bool withLeavers)
{
    const QString visible = ofVisibleClasses(QStringLiteral("Select 学号 from 学生信息"), QStringLiteral("所属班级"));
    return withLeavers ? visible : ofStudentsAtSchool(visible, QStringLiteral("学号"));
}

} // namespace ScopedLists
