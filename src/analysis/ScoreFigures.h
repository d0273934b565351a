#pragma once

#include "data/ScoreMark.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One student of a selection with their result: one subject's score or their total.
struct StudentResult
{
    QString number;
    QString name;
    QString className;
    // Missing means absent (缺考): no score in the subject, or for a total no score in at least
    // one subject of the student's class.
    std::optional<double> score;
    // The sum of the scores the student has (for one subject: the score or 0).
    double scoredTotal = 0;
    int scoredSubjects = 0;
    int expectedSubjects = 0;
    // The full mark of what the score measures: the subject's, or the sum of the class's subjects'.
    double fullMark = 100;
    // For one subject: the mark the cell holds instead of a score. 免考 and 缓考 leave the student
    // out of the figures (not absent either); 缺考 and 作弊 count as absent.
    ScoreMark mark = ScoreMark::None;
};

// The school's pass and excellence marks in points of a full mark of 100; a subject with another
// full mark scales them (60 of 100 is 90 of 150).
struct Thresholds
{
    double pass = 60;
    double excellent = 85;
    // The school's setting made no sense, so the default stands in: the captions say so.
    bool passIsDefault = false;
    bool excellentIsDefault = false;
};

// The caption of the pass or excellence rate with the mark used: "及格率(≥满分60%)", and
// "(≥满分60%，默认值)" where the default stands in for a setting that made no sense.
QString passRateCaption(const Thresholds& thresholds);
QString excellentRateCaption(const Thresholds& thresholds);

// The figures of one selection. Absent students are counted apart and enter no other figure;
// rates are shares of the students with a score, in points.
struct ScoreFigures
{
    int counted = 0;
    int absent = 0;
    // Some student has a score in the selection (for a total: in some subject). Without one there
    // is nothing to count, not a whole class absent.
    bool anyScore = false;
    double sum = 0;
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> deviation; // population standard deviation
    std::optional<double> highest;
    std::optional<double> lowest;
    QStringList highestHolders;
    QStringList lowestHolders;
    int passCount = 0;
    int excellentCount = 0;
    double passRate = 0;
    double excellentRate = 0;
    // Below 60, 60-69, 70-79, 80-89 and from 90, in points of a full mark of 100.
    std::array<int, 5> bands {};
};

ScoreFigures computeFigures(const QList<StudentResult>& students, const Thresholds& thresholds);

// A figure as every window, printout and export shows it: at most two decimals, no trailing
// zeros; "-" for none, "无法计算" for no finite number.
QString figureText(std::optional<double> value);

// The figures as caption and value, in the order the statistics table and the printout show them.
QList<QStringList> figureRows(const ScoreFigures& figures, const Thresholds& thresholds);

// The deviation's caption says which one it is: the spread of the whole selection (divided by
// its count), not an estimate from a sample.
inline QString deviationCaption() { return QStringLiteral("标准差(总体)"); }
