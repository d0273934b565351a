#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SelectionScores;

// A student's result and class rank, and the class's mean, point by point, for one subject or the
// total. Terms come in the given order (学期信息's); a term of the scores missing from it follows.
// Terms (or exams) in which the class has no score row are left out.
struct TrendPoint
{
    QString term; // what the point is of: the term, or with every exam "学期·考试"
    std::optional<double> score; // the student's; missing when absent, marked (or not asked for)
    std::optional<int> classRank;
    std::optional<double> classMean;
    QString mark; // 缺考, 缺考N科 or a mark's word where the student has no score
};

// Each term's main exam, or every exam of every term in its order.
enum class TrendExams { MainExams, AllExams };

// The read must hold the rows the points are of: each term's main exam's, or every exam's.
QList<TrendPoint> scoreTrend(const SelectionScores& classScores, const QStringList& termOrder,
    const QString& studentNumber, const QString& subject, TrendExams exams = TrendExams::MainExams);
