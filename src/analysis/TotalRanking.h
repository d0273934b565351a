#pragma once

#include "analysis/ScoreFigures.h"
#include "data/Exams.h"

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
    // The subjects the student holds a mark in other than 缺考, as "英语作弊" (noteMarks).
    QStringList marked;
    // Of those, the expected subjects without a score (作弊 not counted as 0, 缓考).
    int markedUnscored = 0;
};

class SelectionScores;

// The rows of one class (every class when empty) from the grade's totals: ranked students by
// class rank, then the marked ones by what they have.
QList<TotalRankingRow> rankTotals(const QList<StudentResult>& grade, const QString& className);

// Fills the rows' marked subjects from the read's cells of the term for the choice.
void noteMarks(
    QList<TotalRankingRow>& rows, const SelectionScores& read, const QString& term, const ExamChoice& choice);

// 备注: "缺考2科" for the expected subjects without a score or a word of their own, then the
// marked subjects ("英语作弊、数学免考"); empty for a student with nothing to note.
QString remarkText(const TotalRankingRow& row);
// The total as a report card shows it: the exact sum of what the student has, the remark after it.
QString totalText(const TotalRankingRow& row);

QStringList totalRankingHeaders();
QList<QStringList> totalRankingCells(const QList<TotalRankingRow>& rows);
// The mark of a student missing subjects, or an empty text.
QString missingMark(const StudentResult& result);
// A student's total as shown: the exact sum of what they have with the mark of what is missing, or
// only the mark when they have no score at all.
QString totalText(const StudentResult& result);
// A rank as text; "-" for none.
QString rankText(std::optional<int> rank);
