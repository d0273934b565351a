#pragma once

#include "maintenance/ScoreHistoryQuery.h"

class QModelIndex;
class ScoreGridModel;
class ScoreGridView;

// The entry grid's way to one cell's history: "查看修改记录" in the grid's context menu and Ctrl+H
// open 成绩修改记录 narrowed to the cell's student, subject, term and exam.
void addCellHistoryCommand(ScoreGridView* grid);

// The history of a score cell of the grid; an empty filter for any other cell (学号, 姓名, 总评).
ScoreHistoryFilter cellHistoryFilter(const ScoreGridModel& model, const QModelIndex& cell);
