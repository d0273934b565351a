#pragma once

#include <QList>

#include <optional>

// Ranks in competition order: the highest value has rank 1, equal values share a rank and
// the next value's rank skips as many places as shared it (95, 90, 90, 80 rank 1, 2, 2, 4). Values
// apart by no more than the rounding of a sum are equal.
// Ranks come back in the order of the values. A value that is missing gets no rank.
QList<std::optional<int>> competitionRanks(const QList<std::optional<double>>& values);
