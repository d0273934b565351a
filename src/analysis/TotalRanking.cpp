#include "analysis/TotalRanking.h"

#include "analysis/CompetitionRanks.h"
#include "analysis/SelectionScores.h"

#include <QHash>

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
        rows << TotalRankingRow { std::nullopt, gradeRanks[i], grade[i], {}, 0 };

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

void noteMarks(QList<TotalRankingRow>& rows, const SelectionScores& read, const QString& term, const ExamChoice& choice)
{
    const auto key = [](const QString& number, const QString& name, const QString& className) {
        return number + QChar(0) + name + QChar(0) + className;
    };
    QHash<QString, int> studentAt;
    for (int i = 0; i < read.students().size(); ++i) {
        const SelectionScores::Student& s = read.students()[i];
        studentAt.insert(key(s.number, s.name, s.className), i);
    }
    const QList<QMap<QString, SelectionScores::Cell>> cells = read.cells(term, choice);
    for (TotalRankingRow& row : rows) {
        row.marked.clear();
        row.markedUnscored = 0;
        const auto at = studentAt.constFind(key(row.result.number, row.result.name, row.result.className));
        if (at == studentAt.constEnd())
            continue;
        for (auto it = cells[*at].cbegin(); it != cells[*at].cend(); ++it) {
            const ScoreMark mark = it.value().mark;
            if (it.value().score || mark == ScoreMark::None || mark == ScoreMark::Absent)
                continue;
            row.marked << it.key() + ScoreMarks::word(mark);
            if (mark == ScoreMark::Deferred || (mark == ScoreMark::Cheating && !read.cheatingAsZero()))
                ++row.markedUnscored;
        }
    }
}

QString remarkText(const TotalRankingRow& row)
{
    const StudentResult& r = row.result;
    QStringList parts;
    const int missing = r.expectedSubjects - r.scoredSubjects - row.markedUnscored;
    if (r.expectedSubjects == 0 && row.marked.isEmpty())
        parts << QStringLiteral("缺考");
    else if (missing > 0)
        parts << QStringLiteral("缺考%1科").arg(missing);
    return (parts + row.marked).join(QStringLiteral("、"));
}

QString totalText(const TotalRankingRow& row)
{
    const QString remark = remarkText(row);
    if (row.result.scoredSubjects == 0)
        return remark;
    return figureText(row.result.scoredTotal) + (remark.isEmpty() ? QString() : u'（' + remark + u'）');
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
            remarkText(row) };
    }
    return out;
}
