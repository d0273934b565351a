#include "analysis/ScoreTrend.h"

#include "analysis/CompetitionRanks.h"
#include "analysis/ScoreFigures.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/FullMarks.h"

#include <QSet>

namespace {

// One point of the trend: a term's choice of exam and how it is labelled.
struct TrendStep
{
    QString term;
    ExamChoice exam;
    QString label;
};

QStringList termsInOrder(const QSet<QString>& present, const QStringList& termOrder)
{
    QStringList terms;
    for (const QString& t : termOrder)
        if (present.contains(t))
            terms << t;
    QStringList others(present.begin(), present.end());
    others.sort();
    for (const QString& t : others)
        if (!terms.contains(t))
            terms << t;
    return terms;
}

QList<TrendStep> trendSteps(
    const SelectionScores& read, const QStringList& termOrder, const QString& subject, TrendExams which)
{
    const ExamCatalog& exams = read.exams();
    QSet<QString> presentTerms;
    QSet<qint64> presentExams; // 0: a term's rows without an exam where the term has none
    for (const SelectionScores::Score& s : read.scores())
        if (subject.isEmpty() || s.subject == subject) {
            presentTerms.insert(s.term);
            const std::optional<Exam> main = exams.mainOf(s.term);
            presentExams.insert(s.exam != 0 ? s.exam : (main ? main->id : 0));
        }
    QList<TrendStep> out;
    for (const QString& term : termsInOrder(presentTerms, termOrder)) {
        const QList<Exam> ofTerm = exams.ofTerm(term);
        if (which == TrendExams::MainExams || ofTerm.isEmpty()) {
            out << TrendStep { term, ExamChoice::main(),
                which == TrendExams::MainExams ? term : term + QStringLiteral("·期末") };
            continue;
        }
        for (const Exam& e : ofTerm)
            if (presentExams.contains(e.id))
                out << TrendStep { term, ExamChoice::of(e.id), term + u'·' + e.name };
    }
    return out;
}

} // namespace

QList<TrendPoint> scoreTrend(const SelectionScores& classScores, const QStringList& termOrder,
    const QString& studentNumber, const QString& subject, TrendExams exams)
{
    QList<TrendPoint> out;
    for (const TrendStep& step : trendSteps(classScores, termOrder, subject, exams)) {
        const QList<StudentResult> results = classScores.results(step.term, subject, FullMarks {}, step.exam);
        QList<std::optional<double>> scores;
        for (const StudentResult& r : results)
            scores << r.score;
        const QList<std::optional<int>> ranks = competitionRanks(scores);
        TrendPoint point { step.label, std::nullopt, std::nullopt, computeFigures(results, Thresholds {}).mean,
            QString() };
        for (int i = 0; i < results.size(); ++i)
            if (!studentNumber.isEmpty() && results[i].number == studentNumber) {
                // A mark is never a point, not even 作弊 where it counts as 0 in the class's figures.
                if (results[i].mark != ScoreMark::None) {
                    point.mark = ScoreMarks::word(results[i].mark);
                    break;
                }
                point.score = results[i].score;
                point.classRank = ranks[i];
                point.mark = missingMark(results[i]);
                break;
            }
        out << point;
    }
    return out;
}
