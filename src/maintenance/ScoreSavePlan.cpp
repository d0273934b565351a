#include "maintenance/ScoreSavePlan.h"

#include "maintenance/ScoreGridModel.h"

namespace {
// A cell's value as it is stored and recorded: a score, a mark's word, empty for none.
QString valueOf(const ScoreCellCheck& value)
{
    switch (value.state) {
    case ScoreCellCheck::Blank:
        return QString();
    case ScoreCellCheck::Mark:
        return ScoreMarks::word(value.mark);
    default:
        return scoreText(value.value);
    }
}
} // namespace

ScoreBatch ScoreSavePlan::batch() const
{
    ScoreBatch b;
    b.source = ScoreSource::Grid;
    b.changes = changes;
    return b;
}

ScoreSavePlan planScoreSave(const ScoreGridModel& grid, const StoredScores& now, qint64 exam)
{
    ScoreSavePlan plan;
    const ScoreGridContent& c = grid.content();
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
            // A stored row is the exam's from now on, also where it had no exam (its term's main exam's).
            const ScoreKey key { number, subject, c.term, exam };
            const QString after = valueOf(value);
            if (was.isEmpty()) {
                if (after.isEmpty())
                    continue; // typed and cleared again: nothing to write
                plan.changes.append({ 0, key, QString(), after });
                ++plan.added;
            } else {
                plan.changes.append({ was.first().id, key, was.first().text, after });
                ++(after.isEmpty() ? plan.removed : plan.changed);
            }
        }
    }
    return plan;
}
