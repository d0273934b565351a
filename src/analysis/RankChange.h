#pragma once

#include "analysis/TotalRanking.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// 进退步: how a student's rank moved from the exam compared with to this one, in places gained
// (3: three places up). None where the student has no rank in one of them.
std::optional<int> rankChange(std::optional<int> now, std::optional<int> before);
// "↑3", "↓2", "—" for the same place; empty for none.
QString rankChangeText(std::optional<int> change);
// A mean change to two decimals: "↑0.33", "↓0.6", "—"; empty for none.
QString meanChangeText(std::optional<double> mean);

struct RankMovement
{
    std::optional<int> inClass;
    std::optional<int> inGrade;
};
// A student as both rankings name them.
QString studentKey(const QString& number, const QString& name, const QString& className);
inline QString studentKey(const StudentResult& r) { return studentKey(r.number, r.name, r.className); }
// The movement of each student of the rows (by studentKey) between the rankings of two exams.
QHash<QString, RankMovement> rankMovements(const QList<TotalRankingRow>& now, const QList<TotalRankingRow>& before);

// The mean movement of a class's students ranked in both exams.
struct MeanMovement
{
    int students = 0;
    std::optional<double> inClass;
    std::optional<double> inGrade;
};
MeanMovement meanMovement(const QHash<QString, RankMovement>& movements);
