#include "maintenance/ScopedLists.h"

#include "shell/Globals.h"

namespace ScopedLists {

QString ofVisibleClasses(const QString& statement, const QString& classColumn)
{
    const QString condition = currentScope().classCondition(classColumn);
    if (condition.isEmpty())
        return statement;
    const bool narrowed = statement.contains(QStringLiteral(" where "), Qt::CaseInsensitive);
    return statement + (narrowed ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condition;
}

QString classes()
{
    return ofVisibleClasses(QStringLiteral("Select 班级名称 from 班级信息"), QStringLiteral("班级名称"));
}

QString studentNumbers()
{
    return ofVisibleClasses(QStringLiteral("Select 学号 from 学生信息"), QStringLiteral("所属班级"));
}

} // namespace ScopedLists
