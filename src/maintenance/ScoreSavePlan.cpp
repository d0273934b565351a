#include "maintenance/ScoreSavePlan.h"

#include "data/BatchedStatements.h"
#include "data/SqlDialect.h"
#include "maintenance/ScoreGridModel.h"

ScoreSavePlan planScoreSave(const ScoreGridModel& grid, const StoredScores& now)
{
    ScoreSavePlan plan;
    const ScoreGridContent& c = grid.content();
    QStringList inserts;
    QList<QPair<qint64, QStringList>> updates;
    QList<qint64> deletes;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int col = ScoreGridModel::kFirstScoreColumn; col < grid.columnCount(); ++col) {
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
                inserts << QStringLiteral("(%1,%2,%3,%4)")
                               .arg(
                                   SqlText(number), SqlText(subject), SqlText(c.term), SqlText(scoreText(value.value)));
                ++plan.added;
            } else if (blank) {
                deletes << was.first().id;
                ++plan.removed;
            } else {
                updates.append({ was.first().id, { SqlText(scoreText(value.value)) } });
                ++plan.changed;
            }
        }
    }
    plan.statements = BatchedStatements::inserts(
                          QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values "), inserts)
        + BatchedStatements::updates(QStringLiteral("成绩信息"), { QStringLiteral("分数") }, updates)
        + BatchedStatements::deletes(QStringLiteral("成绩信息"), deletes);
    return plan;
}
