#pragma once

#include "data/ScoreChanges.h"
#include "maintenance/ScoreGridData.h"

#include <QList>

class ScoreGridModel;

// What saving the entry grid writes: one change per changed cell (an added score where no row was
// stored, the one stored row changed, or deleted where a stored score was cleared), and the cells
// that cannot be written because the stored rows are no longer those the grid was loaded with.
struct ScoreSavePlan
{
    struct Conflict
    {
        int row, column;
        QList<StoredScore> now;
    };

    QList<ScoreChange> changes;
    int added = 0, changed = 0, removed = 0;
    QList<Conflict> conflicts;

    bool isEmpty() const { return changes.isEmpty() && conflicts.isEmpty(); }
    // The changes as one save of the grid.
    ScoreBatch batch() const;
};

// Compares every changed cell of the grid with the rows stored now. Cells that are not numbers
// must have been refused before; they are left out here. Every change is the exam's (a mark as
// its word, a score in its shortest form).
ScoreSavePlan planScoreSave(const ScoreGridModel& grid, const StoredScores& now, qint64 exam);
