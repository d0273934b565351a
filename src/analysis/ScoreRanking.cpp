#include "analysis/ScoreRanking.h"

#include "analysis/CompetitionRanks.h"

#include <algorithm>

QList<RankedScore> rankScores(const SelectionScores& read, const QString& className, const QString& term,
    const QString& subject, const ExamChoice& choice)
{
    const QList<QMap<QString, SelectionScores::Cell>> cells = read.cells(term, choice);
    QList<RankedScore> rows;
    QList<std::optional<double>> values;
    for (int i = 0; i < cells.size(); ++i) {
        if (read.students()[i].className != className)
            continue;
        for (auto it = cells[i].cbegin(); it != cells[i].cend(); ++it) {
            if (!subject.isEmpty() && it.key() != subject)
                continue;
            const SelectionScores::Cell& c = it.value();
            rows << RankedScore { std::nullopt, i, it.key(), c };
            values << (c.score                                               ? c.score
                    : c.mark == ScoreMark::Cheating && read.cheatingAsZero() ? std::optional<double>(0.0)
                                                                             : std::nullopt);
        }
    }
    const QList<std::optional<int>> ranks = competitionRanks(values);
    for (int i = 0; i < rows.size(); ++i)
        rows[i].rank = ranks[i];
    std::stable_sort(rows.begin(), rows.end(), [](const RankedScore& a, const RankedScore& b) {
        if (a.rank.has_value() != b.rank.has_value())
            return a.rank.has_value();
        return a.rank && *a.rank < *b.rank;
    });
    return rows;
}
