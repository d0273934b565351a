#include "maintenance/ScoreStatements.h"

#include "data/SqlDialect.h"

namespace ScoreSql {

namespace {
QString tripleCondition(const QStringList& v)
{
    return QStringLiteral("科目名称 =") + SqlText(v.value(1)) + QStringLiteral("and  学期信息 =") + SqlText(v.value(2))
        + QStringLiteral(" and 学号 =") + SqlText(v.value(0));
}
} // namespace

QString existing(const QStringList& v)
{
    return QStringLiteral("select 分数 from  成绩信息 where ") + tripleCondition(v);
}

QString overwrite(const QStringList& v)
{
    return QStringLiteral("Update 成绩信息 set  分数 =") + SqlText(v.value(3)) + QStringLiteral(" where ")
        + tripleCondition(v);
}

QString overwriteQuestion(const QStringList& v, const QString& stored)
{
    return v.value(0) + v.value(2) + u' ' + v.value(1) + QStringLiteral(" 成绩已经存在") + QStringLiteral("为 ")
        + stored + QStringLiteral("是否覆盖!");
}

} // namespace ScoreSql
