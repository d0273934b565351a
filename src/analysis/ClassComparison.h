#pragma once

#include "analysis/ScoreFigures.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class FullMarks;
class SelectionScores;

// The classes of a major (or every class) side by side for a term and a subject or the total:
// each class's figures and its place by mean (competition order; a class without scores has none).
struct ClassComparisonRow
{
    QString className;
    ScoreFigures figures;
    std::optional<int> place;
};

// One row per class, in the given order; classes of the read missing from it follow.
QList<ClassComparisonRow> compareClasses(const SelectionScores& read, const QStringList& classOrder,
    const QString& term, const QString& subject, const FullMarks& marks, const Thresholds& thresholds);

// The table's captions; the rates name the marks they count from.
QStringList comparisonHeaders(const Thresholds& thresholds);
QList<QStringList> comparisonCells(const QList<ClassComparisonRow>& rows);

// Each subject's mean per class, in the rows' order, for the grouped chart: one subject when one
// is chosen, every subject of the read for the total. A class without a score has no mean.
QMap<QString, QList<std::optional<double>>> subjectMeans(const SelectionScores& read,
    const QList<ClassComparisonRow>& rows, const QString& term, const QString& subject, const FullMarks& marks);
