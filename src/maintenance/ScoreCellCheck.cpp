#include "maintenance/ScoreCellCheck.h"

#include "shell/NumberText.h"

#include <QLocale>

#include <cmath>

ScoreCellCheck checkScoreText(const QString& text, double fullMark)
{
    ScoreCellCheck c;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return c;
    bool ok = false;
    const double v = IsNumberText(t) ? QLocale::c().toDouble(t, &ok) : 0.0;
    if (!ok || !std::isfinite(v)) {
        c.state = ScoreCellCheck::NotNumber;
        c.reason = QStringLiteral("必须填写数字!（“%1”不是数字）").arg(t);
        return c;
    }
    c.value = v;
    if (v < 0 || v > fullMark) {
        c.state = ScoreCellCheck::OutOfRange;
        c.reason = QStringLiteral("超出满分：应在 0 到 %1 之间").arg(scoreText(fullMark));
    } else {
        c.state = ScoreCellCheck::Valid;
    }
    return c;
}

ScoreCellCheck checkGridCell(const QString& text, double fullMark)
{
    if (const std::optional<ScoreMark> mark = ScoreMarks::fromText(text)) {
        ScoreCellCheck c;
        c.state = ScoreCellCheck::Mark;
        c.mark = *mark;
        return c;
    }
    ScoreCellCheck c = checkScoreText(text, fullMark);
    if (c.state == ScoreCellCheck::NotNumber)
        c.reason += QStringLiteral("\n不是分数时只能填成绩标记：%1（或其首字）").arg(ScoreMarks::words().join(u'、'));
    return c;
}

QString gridCellText(const QString& typed)
{
    const std::optional<ScoreMark> mark = ScoreMarks::fromText(typed);
    return mark ? ScoreMarks::word(*mark) : typed;
}

QString scoreText(double value) { return QString::number(value, 'g', 15); }

bool sameScore(const QString& a, const QString& b)
{
    const ScoreCellCheck x = checkScoreText(a, 0), y = checkScoreText(b, 0);
    if (x.state == ScoreCellCheck::Blank || y.state == ScoreCellCheck::Blank)
        return x.state == y.state;
    if (x.state == ScoreCellCheck::NotNumber || y.state == ScoreCellCheck::NotNumber)
        return a.trimmed() == b.trimmed();
    return x.value == y.value;
}
