#pragma once

#include "analysis/SelectionScores.h"

#include <QList>
#include <QString>

#include <optional>

// One row of a class's score ranking: a student's cell in one subject of the chosen exam or 总评.
struct RankedScore
{
    std::optional<int> rank;
    int student = 0; // index into the read's students()
    QString subject;
    SelectionScores::Cell cell;
};

// The class's cells in the term for the choice, of one subject (every subject when empty), highest
// first. A score ranks, and so does 作弊 where the school counts it as 0; equal values share a rank
// and the next one skips. A mark or an empty cell takes no rank and stands last. Ties and the
// unranked keep the order of the read (by 学号).
QList<RankedScore> rankScores(const SelectionScores& read, const QString& className, const QString& term,
    const QString& subject, const ExamChoice& choice);
