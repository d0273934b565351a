#pragma once

#include "analysis/ScoreFigures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Students ranked by their total, in their class and in their grade (the major's classes of one
// entry year, as SelectionScores reads them).
// A student without a score in every subject of their class is shown with what they have and
// marked, and takes no rank.
struct TotalRankingRow
{
    std::optional<int> classRank;
    std::optional<int> gradeRank;
    StudentResult result;
};

// The rows of one class (every class when empty) from the grade's totals: ranked students by
// class rank, then the marked ones by what they have.
QList<TotalRankingRow> rankTotals(const QList<StudentResult>& grade, const QString& className);

QStringList totalRankingHeaders();
QList<QStringList> totalRankingCells(const QList<TotalRankingRow>& rows);
// The mark of a student missing subjects, or an empty text.
QString missingMark(const StudentResult& result);
// A student's total as shown: the exact sum of what they have with the mark of what is missing, or
// only the mark when they have no score at all.
QString totalText(const StudentResult& result);
// A rank as text; "-" for none.
QString rankText(std::optional<int> rank);
