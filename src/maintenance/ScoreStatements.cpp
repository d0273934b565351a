#include "maintenance/ScoreStatements.h"

#include "data/ScoreMark.h"
#include "data/SqlDialect.h"

namespace ScoreSql {

namespace {
QString tripleCondition(const QStringList& v)
{
    return QStringLiteral("科目名称 =") + SqlText(v.value(1)) + QStringLiteral("and  学期信息 =") + SqlText(v.value(2))
        + QStringLiteral(" and 学号 =") + SqlText(v.value(0));
}

bool isMark(const QString& score) { return ScoreMarks::words().contains(score); }

// The 分数 and 成绩标记 literals: a number as typed, or a mark with 分数 empty.
QString scoreLiteral(const QString& score) { return isMark(score) ? QStringLiteral("NULL") : SqlText(score); }
QString markLiteral(const QString& score) { return isMark(score) ? SqlText(score) : QStringLiteral("NULL"); }
} // namespace

QString existing(const QStringList& v, const QString& examRows)
{
    return QStringLiteral("select 分数, 成绩标记 from  成绩信息 where ") + tripleCondition(v) + QStringLiteral(" and ")
        + examRows;
}

QString overwrite(const QStringList& v, qint64 exam, const QString& examRows)
{
    return QStringLiteral("Update 成绩信息 set  分数 =") + scoreLiteral(v.value(3)) + QStringLiteral(" ,成绩标记 =")
        + markLiteral(v.value(3)) + QStringLiteral(" ,考试编号 =") + QString::number(exam) + QStringLiteral(" where ")
        + tripleCondition(v) + QStringLiteral(" and ") + examRows;
}

QString insert(const QStringList& v, qint64 exam)
{
    return QStringLiteral(
        "Insert into  成绩信息 (学号,科目名称,学期信息,分数,成绩标记,考试编号)values(%1,%2,%3,%4,%5,%6)")
        .arg(SqlText(v.value(0)), SqlText(v.value(1)), SqlText(v.value(2)), scoreLiteral(v.value(3)),
            markLiteral(v.value(3)), QString::number(exam));
}

QString update(const QStringList& v, qint64 exam, const QString& selector)
{
    return QStringLiteral(
        "Update 成绩信息 set 学号 =%1 ,科目名称 =%2 ,学期信息 =%3 ,分数 =%4 ,成绩标记 =%5 ,考试编号 =%6  where %7")
        .arg(SqlText(v.value(0)), SqlText(v.value(1)), SqlText(v.value(2)), scoreLiteral(v.value(3)),
            markLiteral(v.value(3)), QString::number(exam), selector);
}

QString overwriteQuestion(const QStringList& v, const QString& stored, const QString& otherExam)
{
    const QString exam = otherExam.isEmpty() ? QString() : QStringLiteral("(%1)").arg(otherExam);
    return v.value(0) + v.value(2) + exam + u' ' + v.value(1) + QStringLiteral(" 成绩已经存在") + QStringLiteral("为 ")
        + stored + QStringLiteral("是否覆盖!");
}

} // namespace ScoreSql
