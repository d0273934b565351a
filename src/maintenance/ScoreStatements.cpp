#include "maintenance/ScoreStatements.h"

#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "maintenance/ScoreCellCheck.h"

namespace ScoreSql {

QString existing(const QStringList& v, const QString& examRows)
{
    return QStringLiteral("select ID, 分数, 成绩标记 from  成绩信息 where 科目名称 =") + SqlText(v.value(1))
        + QStringLiteral("and  学期信息 =") + SqlText(v.value(2)) + QStringLiteral(" and 学号 =") + SqlText(v.value(0))
        + QStringLiteral(" and ") + examRows + QStringLiteral(" order by ID");
}

QString shownValue(const QString& score, const QString& mark)
{
    return score.isEmpty() ? ScoreMarks::word(ScoreMarks::fromStored(mark)) : score;
}

QString typedValue(const QString& typed)
{
    return ScoreMarks::words().contains(typed) ? typed : scoreText(typed.toDouble());
}

QString overwriteQuestion(const QStringList& v, const QString& stored, const QString& otherExam)
{
    const QString exam = otherExam.isEmpty() ? QString() : QStringLiteral("(%1)").arg(otherExam);
    return v.value(0) + v.value(2) + exam + u' ' + v.value(1) + QStringLiteral(" 成绩已经存在") + QStringLiteral("为 ")
        + stored + QStringLiteral("是否覆盖!");
}

} // namespace ScoreSql
