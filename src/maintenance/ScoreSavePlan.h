#pragma once

#include "maintenance/ScoreGridData.h"

#include <QList>
#include <QStringList>

class ScoreGridModel;

// What saving the entry grid writes: the changed cells in a few statements (inserts where no row
// was stored, updates of the one stored row, deletes where a stored score was cleared), and the cells
// that cannot be written because the stored rows are no longer those the grid was loaded with.
struct ScoreSavePlan
{
    struct Conflict
    {
        int row, column;
        QList<StoredScore> now;
    };

    QStringList statements;
    int added = 0, changed = 0, removed = 0;
    QList<Conflict> conflicts;

    bool isEmpty() const { return statements.isEmpty() && conflicts.isEmpty(); }
};

// Compares every changed cell of the grid with the rows stored now. Cells that are not numbers
// must have been refused before; they are left out here. Rows are written as the exam's (a mark
// with 分数 empty). Every text value goes through SqlText.
ScoreSavePlan planScoreSave(const ScoreGridModel& grid, const StoredScores& now, qint64 exam);
