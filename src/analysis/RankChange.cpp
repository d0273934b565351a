#include "analysis/RankChange.h"

#include "analysis/ScoreFigures.h"

#include <cmath>

std::optional<int> rankChange(std::optional<int> now, std::optional<int> before)
{
    if (!now || !before)
        return std::nullopt;
    return *before - *now;
}

namespace {

QString arrowed(double places, const QString& amount)
{
    if (places > 0)
        return u'↑' + amount;
    if (places < 0)
        return u'↓' + amount;
    return QStringLiteral("—");
}

} // namespace

QString rankChangeText(std::optional<int> change)
{
    return change ? arrowed(*change, QString::number(std::abs(*change))) : QString();
}

QString meanChangeText(std::optional<double> mean)
{
    if (!mean)
        return QString();
    const QString amount = figureText(std::abs(*mean));
    return arrowed(amount == QStringLiteral("0") ? 0 : *mean, amount);
}

QString studentKey(const QString& number, const QString& name, const QString& className)
{
    return number + QChar(0) + name + QChar(0) + className;
}

QHash<QString, RankMovement> rankMovements(const QList<TotalRankingRow>& now, const QList<TotalRankingRow>& before)
{
    QHash<QString, const TotalRankingRow*> earlier;
    for (const TotalRankingRow& row : before)
        earlier.insert(studentKey(row.result), &row);
    QHash<QString, RankMovement> out;
    for (const TotalRankingRow& row : now) {
        const TotalRankingRow* then = earlier.value(studentKey(row.result));
        out.insert(studentKey(row.result),
            then ? RankMovement { rankChange(row.classRank, then->classRank),
                rankChange(row.gradeRank, then->gradeRank) }
                 : RankMovement {});
    }
    return out;
}

MeanMovement meanMovement(const QHash<QString, RankMovement>& movements)
{
    MeanMovement out;
    double inClass = 0;
    double inGrade = 0;
    for (const RankMovement& m : movements) {
        if (!m.inClass || !m.inGrade)
            continue;
        ++out.students;
        inClass += *m.inClass;
        inGrade += *m.inGrade;
    }
    if (out.students > 0) {
        out.inClass = inClass / out.students;
        out.inGrade = inGrade / out.students;
    }
    return out;
}
