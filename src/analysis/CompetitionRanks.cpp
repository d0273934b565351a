#include "analysis/CompetitionRanks.h"

#include <algorithm>
#include <numeric>

QList<std::optional<int>> competitionRanks(const QList<std::optional<double>>& values)
{
    QList<int> order;
    for (int i = 0; i < values.size(); ++i)
        if (values[i])
            order << i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return *values[a] > *values[b]; });

    QList<std::optional<int>> ranks(values.size());
    for (int place = 0; place < order.size(); ++place) {
        const bool tiesPrevious = place > 0 && *values[order[place]] == *values[order[place - 1]];
        ranks[order[place]] = tiesPrevious ? ranks[order[place - 1]] : place + 1;
    }
    return ranks;
}
