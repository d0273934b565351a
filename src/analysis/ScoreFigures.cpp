#include "analysis/ScoreFigures.h"

#include "shell/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

// Scores compare with marks in hundredths of the full mark, so halves and whole marks stay exact.
bool reaches(double score, double fullMark, double markOfHundred) { return score * 100.0 >= markOfHundred * fullMark; }

int bandOf(double score, double fullMark)
{
    int band = 0;
    for (const double lower : { 60.0, 70.0, 80.0, 90.0 })
        if (reaches(score, fullMark, lower))
            ++band;
    return band;
}

double medianOfSorted(const QList<double>& sorted)
{
    const qsizetype n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

QString holderName(const StudentResult& s) { return s.name.isEmpty() ? s.number : s.name; }

} // namespace

ScoreFigures computeFigures(const QList<StudentResult>& students, const Thresholds& thresholds)
{
    ScoreFigures f;
    QList<double> scores;
    for (const StudentResult& s : students) {
        f.anyScore = f.anyScore || s.score || s.scoredSubjects > 0;
        if (!s.score) {
            if (s.mark != ScoreMark::Exempt && s.mark != ScoreMark::Deferred)
                ++f.absent;
            continue;
        }
        const double score = *s.score;
        scores << score;
        f.sum += score;
        f.passCount += reaches(score, s.fullMark, thresholds.pass) ? 1 : 0;
        f.excellentCount += reaches(score, s.fullMark, thresholds.excellent) ? 1 : 0;
        ++f.bands[bandOf(score, s.fullMark)];
    }
    f.counted = int(scores.size());
    if (scores.isEmpty())
        return f;

    std::sort(scores.begin(), scores.end());
    const double mean = f.sum / f.counted;
    double squares = 0;
    for (const double score : scores)
        squares += (score - mean) * (score - mean);
    f.mean = mean;
    f.median = medianOfSorted(scores);
    f.deviation = std::sqrt(squares / f.counted);
    f.lowest = scores.first();
    f.highest = scores.last();
    for (const StudentResult& s : students) {
        if (s.score && *s.score == *f.highest)
            f.highestHolders << holderName(s);
        if (s.score && *s.score == *f.lowest)
            f.lowestHolders << holderName(s);
    }
    f.passRate = 100.0 * f.passCount / f.counted;
    f.excellentRate = 100.0 * f.excellentCount / f.counted;
    return f;
}

QString figureText(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("-");
    if (!std::isfinite(*value))
        return QStringLiteral("无法计算");
    // Hundredths are rounded half away from zero; beyond 2^53 / 100 there are none to round.
    constexpr double kWithoutHundredths = 1e13;
    QString text = std::abs(*value) >= kWithoutHundredths ? QString::number(*value, 'f', 0)
                                                          : QString::number(std::round(*value * 100.0) / 100.0, 'f', 2);
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

namespace {

QString rateCaption(const QString& rate, double mark, bool isDefault)
{
    return QStringLiteral("%1(≥满分%2%%3)")
        .arg(rate, figureText(mark), isDefault ? QStringLiteral("，默认值") : QString());
}

} // namespace

QString passRateCaption(const Thresholds& t) { return rateCaption(QStringLiteral("及格率"), t.pass, t.passIsDefault); }

QString excellentRateCaption(const Thresholds& t)
{
    return rateCaption(QStringLiteral("优秀率"), t.excellent, t.excellentIsDefault);
}

QList<QStringList> figureRows(const ScoreFigures& f, const Thresholds& t)
{
    const auto withHolders = [](std::optional<double> value, const QStringList& holders) {
        return holders.isEmpty() ? figureText(value) : figureText(value) + u' ' + holders.join(QStringLiteral("、"));
    };
    const auto rate = [&](double points) { return f.counted == 0 ? QStringLiteral("-") : PercentText(points); };
    static const char* const bandCaptions[] = { "0-59", "60-69", "70-79", "80-89", "90-100" };
    QList<QStringList> rows = {
        { QStringLiteral("参考人数"), QString::number(f.counted) },
        { QStringLiteral("缺考"), QString::number(f.absent) },
        { QStringLiteral("平均分"), figureText(f.mean) },
        { QStringLiteral("中位数"), figureText(f.median) },
        { deviationCaption(), figureText(f.deviation) },
        { QStringLiteral("最高分"), withHolders(f.highest, f.highestHolders) },
        { QStringLiteral("最低分"), withHolders(f.lowest, f.lowestHolders) },
        { passRateCaption(t), rate(f.passRate) },
        { excellentRateCaption(t), rate(f.excellentRate) },
    };
    for (int b = 0; b < 5; ++b)
        rows << QStringList { QString::fromUtf8(bandCaptions[b]), QString::number(f.bands[b]) };
    return rows;
}
