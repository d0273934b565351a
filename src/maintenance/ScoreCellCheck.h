#pragma once

#include "data/ScoreMark.h"

#include <QString>

// What a typed score is: nothing (blank), a number within 0 to the full mark, a number outside
// it (may be saved, but is marked), not a number at all (cannot be saved), or in the entry grid a
// mark such as 缺考 (stored without a number).
struct ScoreCellCheck
{
    enum State { Blank, Valid, OutOfRange, NotNumber, Mark };
    State state = Blank;
    double value = 0;
    ScoreMark mark = ScoreMark::None; // with Mark
    QString reason; // for the cell's tooltip; empty when Blank or Valid

    bool storable() const { return state != NotNumber; }
};

// The score edit window's character rule ("0123456789.-+" only) plus a real number parse, so
// "1.2.3" and "+-" are refused; then the range 0..fullMark.
ScoreCellCheck checkScoreText(const QString& text, double fullMark);
// A cell of the entry grid: a mark's word or its first character alone is the mark, anything
// else is checked as a score.
ScoreCellCheck checkGridCell(const QString& text, double fullMark);
// The text a typed cell keeps: a mark as its whole word ("缺" is "缺考"), anything else as typed.
QString gridCellText(const QString& typed);

// The text a score is stored and shown as: its shortest exact form ("85", "92.5").
QString scoreText(double value);

// True when two cell texts mean the same stored value ("85" and "85.0", "" and "  ").
bool sameScore(const QString& a, const QString& b);
