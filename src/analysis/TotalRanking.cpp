#include "analysis/TotalRanking.h"

#include "analysis/CompetitionRanks.h"

#include <algorithm>

namespace {

QList<std::optional<double>> scoresOf(const QList<StudentResult>& results)
{
    QList<std::optional<double>> out;
    for (const StudentResult& r : results)
        out << r.score;
    return out;
}

} // namespace

QList<TotalRankingRow> rankTotals(const QList<StudentResult>& grade, const QString& className)
{
    const QList<std::optional<int>> gradeRanks = competitionRanks(scoresOf(grade));
    QList<TotalRankingRow> rows;
    for (int i = 0; i < grade.size(); ++i)
        rows << TotalRankingRow { std::nullopt, gradeRanks[i], grade[i] };

    QStringList classes;
    for (const StudentResult& r : grade)
        if (!classes.contains(r.className))
            classes << r.className;
    for (const QString& c : classes) {
        QList<int> members;
        QList<std::optional<double>> scores;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].result.className == c) {
                members << i;
                scores << rows[i].result.score;
            }
        const QList<std::optional<int>> ranks = competitionRanks(scores);
        for (int m = 0; m < members.size(); ++m)
            rows[members[m]].classRank = ranks[m];
    }

    QList<TotalRankingRow> out;
    for (const TotalRankingRow& row : rows)
        if (className.isEmpty() || row.result.className == className)
            out << row;
    std::stable_sort(out.begin(), out.end(), [](const TotalRankingRow& a, const TotalRankingRow& b) {
        if (a.gradeRank.has_value() != b.gradeRank.has_value())
            return a.gradeRank.has_value();
        if (a.gradeRank)
            return *a.gradeRank < *b.gradeRank;
        return a.result.scoredTotal > b.result.scoredTotal;
    });
    return out;
}

QStringList totalRankingHeaders()
{
    return { QStringLiteral("班级排名"), QStringLiteral("年级排名"), QStringLiteral("学号"), QStringLiteral("姓名"),
        QStringLiteral("总分"), QStringLiteral("科目数"), QStringLiteral("备注") };
}

QString missingMark(const StudentResult& r)
{
    if (r.score)
        return QString();
    if (r.expectedSubjects == 0)
        return QStringLiteral("缺考");
    return QStringLiteral("缺考%1科").arg(r.expectedSubjects - r.scoredSubjects);
}

QString totalText(const StudentResult& r)
{
    const QString mark = missingMark(r);
    if (r.scoredSubjects == 0)
        return mark;
    return figureText(r.scoredTotal) + (mark.isEmpty() ? QString() : u'（' + mark + u'）');
}

QString rankText(std::optional<int> rank) { return rank ? QString::number(*rank) : QStringLiteral("-"); }

QList<QStringList> totalRankingCells(const QList<TotalRankingRow>& rows)
{
    QList<QStringList> out;
    for (const TotalRankingRow& row : rows) {
        const StudentResult& r = row.result;
        out << QStringList { rankText(row.classRank), rankText(row.gradeRank), r.number, r.name,
            r.scoredSubjects > 0 ? figureText(r.scoredTotal) : QString(), QString::number(r.scoredSubjects),
            missingMark(r) };
    }
    return out;
}
