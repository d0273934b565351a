#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SelectionScores;

// A student's result and class rank, and the class's mean, term by term, for one subject or the
// total. Terms come in the given order (学期信息's); a term of the scores missing from it follows.
// Terms in which the class has no score row are left out.
struct TrendPoint
{
    QString term;
    std::optional<double> score; // the student's; missing when absent (or not asked for)
    std::optional<int> classRank;
    std::optional<double> classMean;
    QString mark; // 缺考 or 缺考N科 where the student has no complete result
};

QList<TrendPoint> scoreTrend(const SelectionScores& classScores, const QStringList& termOrder,
    const QString& studentNumber, const QString& subject);
