#include "analysis/ClassComparison.h"

#include "analysis/CompetitionRanks.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/FullMarks.h"
#include "shell/NumberText.h"

#include <QSet>

namespace {

QMap<QString, QList<StudentResult>> byClass(const QList<StudentResult>& results)
{
    QMap<QString, QList<StudentResult>> out;
    for (const StudentResult& r : results)
        out[r.className] << r;
    return out;
}

} // namespace

QList<ClassComparisonRow> compareClasses(const SelectionScores& read, const QStringList& classOrder,
    const QString& term, const QString& subject, const FullMarks& marks, const Thresholds& thresholds)
{
    QStringList classes = classOrder;
    for (const QString& c : read.classes())
        if (!classes.contains(c))
            classes << c;
    const QMap<QString, QList<StudentResult>> results = byClass(read.results(term, subject, marks));

    QList<ClassComparisonRow> rows;
    QList<std::optional<double>> means;
    for (const QString& c : classes) {
        rows << ClassComparisonRow { c, computeFigures(results.value(c), thresholds), std::nullopt };
        means << rows.last().figures.mean;
    }
    const QList<std::optional<int>> places = competitionRanks(means);
    for (int i = 0; i < rows.size(); ++i)
        rows[i].place = places[i];
    return rows;
}

QStringList comparisonHeaders(const Thresholds& thresholds)
{
    return { QStringLiteral("班级"), QStringLiteral("人数"), QStringLiteral("缺考"), QStringLiteral("平均分"),
        QStringLiteral("中位数"), deviationCaption(), QStringLiteral("最高分"), QStringLiteral("最低分"),
        passRateCaption(thresholds), excellentRateCaption(thresholds), QStringLiteral("名次") };
}

QList<QStringList> comparisonCells(const QList<ClassComparisonRow>& rows)
{
    QList<QStringList> out;
    for (const ClassComparisonRow& row : rows) {
        const ScoreFigures& f = row.figures;
        const auto rate = [&](double points) { return f.counted == 0 ? QStringLiteral("-") : PercentText(points); };
        // A class without any score in the selection says so rather than counting everyone absent.
        const QString absent = f.anyScore || f.absent == 0 ? QString::number(f.absent) : QStringLiteral("没有成绩");
        out << QStringList { row.className, QString::number(f.counted), absent, figureText(f.mean),
            figureText(f.median), figureText(f.deviation), figureText(f.highest), figureText(f.lowest),
            rate(f.passRate), rate(f.excellentRate), rankText(row.place) };
    }
    return out;
}

QMap<QString, QList<std::optional<double>>> subjectMeans(const SelectionScores& read,
    const QList<ClassComparisonRow>& rows, const QString& term, const QString& subject, const FullMarks& marks)
{
    QStringList subjects;
    if (!subject.isEmpty()) {
        subjects << subject;
    } else {
        QSet<QString> seen;
        for (const SelectionScores::Score& s : read.scores())
            if (s.term == term && !seen.contains(s.subject)) {
                seen.insert(s.subject);
                subjects << s.subject;
            }
        subjects.sort();
    }
    QMap<QString, QList<std::optional<double>>> out;
    for (const QString& name : subjects) {
        const QMap<QString, QList<StudentResult>> results = byClass(read.results(term, name, marks));
        for (const ClassComparisonRow& row : rows)
            out[name] << computeFigures(results.value(row.className), Thresholds {}).mean;
    }
    return out;
}
