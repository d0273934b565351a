#include "maintenance/ScoreSavePlan.h"

#include "data/BatchedStatements.h"
#include "data/SqlDialect.h"
#include "maintenance/ScoreGridModel.h"

namespace {
// The literals of 分数 and 成绩标记 for a cell: a score, or a mark with no score.
QStringList valueLiterals(const ScoreCellCheck& value)
{
    if (value.state == ScoreCellCheck::Mark)
        return { QStringLiteral("NULL"), SqlText(ScoreMarks::word(value.mark)) };
    return { SqlText(scoreText(value.value)), QStringLiteral("NULL") };
}
} // namespace

ScoreSavePlan planScoreSave(const ScoreGridModel& grid, const StoredScores& now, qint64 exam)
{
    const QString examLiteral = QString::number(exam);
    ScoreSavePlan plan;
    const ScoreGridContent& c = grid.content();
    QStringList inserts;
    QList<QPair<qint64, QStringList>> updates;
    QList<qint64> deletes;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int col = ScoreGridModel::kFirstScoreColumn; col < grid.scoreColumnEnd(); ++col) {
            if (!grid.isChanged(r, col))
                continue;
            const ScoreCellCheck value = grid.check(r, col);
            if (!value.storable())
                continue;
            const QString number = c.students[r].number, subject = grid.subject(col);
            const QList<StoredScore> was = grid.loaded(r, col);
            const QList<StoredScore> is = now.value({ number, subject });
            if (is != was) {
                plan.conflicts.append({ r, col, is });
                continue;
            }
            const bool blank = value.state == ScoreCellCheck::Blank;
            if (was.isEmpty()) {
                inserts << QStringLiteral("(%1,%2,%3,%4,%5)")
                               .arg(SqlText(number), SqlText(subject), SqlText(c.term), examLiteral,
                                   valueLiterals(value).join(u','));
                ++plan.added;
            } else if (blank) {
                deletes << was.first().id;
                ++plan.removed;
            } else {
                // The row is the exam's from now on, also where it had no exam (its term's main exam's).
                updates.append({ was.first().id, valueLiterals(value) << examLiteral });
                ++plan.changed;
            }
        }
    }
    plan.statements
        = BatchedStatements::inserts(
              QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "), inserts)
        + BatchedStatements::updates(QStringLiteral("成绩信息"),
            { QStringLiteral("分数"), QStringLiteral("成绩标记"), QStringLiteral("考试编号") }, updates)
        + BatchedStatements::deletes(QStringLiteral("成绩信息"), deletes);
    return plan;
}
