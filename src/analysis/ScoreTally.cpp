#include "analysis/ScoreTally.h"

const std::array<ScoreBand, kScoreBandCount>& scoreBands()
{
    static const std::array<ScoreBand, kScoreBandCount> bands = { {
        { " and 分数<60", "0-59 人数:" },
        { " and 分数>=60 and 分数<70", "60-69 人数:" },
        { " and 分数>=70 and 分数<80", "70-79 人数:" },
        { " and 分数>=80 and 分数<90", "80-89 人数:" },
        { " and  分数>=90", "90-100 人数:" },
    } };
    return bands;
}
