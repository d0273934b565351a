#include "analysis/CompetitionRanks.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A total of scores with decimals carries the rounding of its additions (0.1 + 0.2 + 0.3 is not
// 0.3 + 0.2 + 0.1): values that far apart are the same score.
bool sameScore(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); }

} // namespace

QList<std::optional<int>> competitionRanks(const QList<std::optional<double>>& values)
{
    QList<int> order;
    for (int i = 0; i < values.size(); ++i)
        if (values[i])
            order << i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return *values[a] > *values[b]; });

    QList<std::optional<int>> ranks(values.size());
    for (int place = 0; place < order.size(); ++place) {
        const bool tiesPrevious = place > 0 && sameScore(*values[order[place]], *values[order[place - 1]]);
        ranks[order[place]] = tiesPrevious ? ranks[order[place - 1]] : place + 1;
    }
    return ranks;
}
