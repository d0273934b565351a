#include "analysis/ScoreTrend.h"

#include "analysis/CompetitionRanks.h"
#include "analysis/ScoreFigures.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/FullMarks.h"

#include <QSet>

QList<TrendPoint> scoreTrend(const SelectionScores& classScores, const QStringList& termOrder,
    const QString& studentNumber, const QString& subject)
{
    QSet<QString> present;
    for (const SelectionScores::Score& s : classScores.scores())
        if (subject.isEmpty() || s.subject == subject)
            present.insert(s.term);
    QStringList terms;
    for (const QString& t : termOrder)
        if (present.contains(t))
            terms << t;
    QStringList others(present.begin(), present.end());
    others.sort();
    for (const QString& t : others)
        if (!terms.contains(t))
            terms << t;

    QList<TrendPoint> out;
    for (const QString& term : terms) {
        const QList<StudentResult> results = classScores.results(term, subject, FullMarks {});
        QList<std::optional<double>> scores;
        for (const StudentResult& r : results)
            scores << r.score;
        const QList<std::optional<int>> ranks = competitionRanks(scores);
        TrendPoint point { term, std::nullopt, std::nullopt, computeFigures(results, Thresholds {}).mean, QString() };
        for (int i = 0; i < results.size(); ++i)
            if (!studentNumber.isEmpty() && results[i].number == studentNumber) {
                point.score = results[i].score;
                point.classRank = ranks[i];
                point.mark = missingMark(results[i]);
                break;
            }
        out << point;
    }
    return out;
}
