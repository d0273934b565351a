#pragma once

#include "analysis/ScoreFigures.h"

#include <QList>
#include <QString>
#include <QStringList>

struct LevelScheme;

// How many of the students with a score reach each level of a scheme, in the scheme's order, by
// the score's share of its full mark (a total: of the sum of its subjects' full marks).
struct LevelCount
{
    QString level;
    int count = 0;
};
QList<LevelCount> levelCounts(const QList<StudentResult>& students, const LevelScheme& scheme);

// The levels as rows of the figures table: the level, then its count and its share of the students
// with a score ("2（33.33%）"; "0（-）" when none has one).
QList<QStringList> levelRows(const QList<LevelCount>& counts);
