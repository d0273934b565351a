#pragma once

#include <QString>
#include <QVariant>

#include <array>

// The five score bands of the statistics text, in their fixed order. Each boundary score belongs
// to the upper band; band 1 has no lower bound, band 5 no upper one; a null score is in none.
struct ScoreBand
{
    const char* condition; // appended to a filter: " and 分数<60"
    const char* label; // its line in the text: "0-59 人数:"
};
constexpr int kScoreBandCount = 5;
const std::array<ScoreBand, kScoreBandCount>& scoreBands();

// The count, the sum and the band counts of the score rows of viw成绩 that a filter selects: each
// exactly what "select count(1)", "select sum(分数)" and the count with the band's condition give.
struct ScoreTally
{
    qint64 count = 0;
    QVariant sum; // as the database sums (null over no rows or only null scores)
    std::array<qint64, kScoreBandCount> bands {};
};
