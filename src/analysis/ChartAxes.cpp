#include "analysis/ChartAxes.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QValueAxis>

#include <cstdlib>

namespace {
// Names up to this many characters stay on one line.
constexpr int kOneLine = 8;

// A longer name in two lines, broken nearest its middle but never inside a run of digits or
// Latin letters ("2024-2025" / "学年第一学期"): the axis cuts a label to a share of the chart's
// width, far less than a category's room, so a term name on one line shows as "2024-2025学...".
QString inTwoLines(const QString& name)
{
    int best = -1;
    for (int i = 1; name.size() > kOneLine && i < name.size(); ++i) {
        const bool insideRun = name[i - 1].unicode() < 128 && name[i].unicode() < 128;
        if (!insideRun && (best < 0 || std::abs(2 * i - name.size()) < std::abs(2 * best - name.size())))
            best = i;
    }
    if (best < 0)
        return name.toHtmlEscaped();
    // The axis draws its labels as rich text.
    return name.left(best).toHtmlEscaped() + QStringLiteral("<br>") + name.mid(best).toHtmlEscaped();
}
} // namespace

void setCategoryAxes(QChart* chart, const QStringList& categories, qreal top)
{
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* x = new QBarCategoryAxis;
    for (const QString& name : categories) {
        QStringList lines;
        for (const QString& line : name.split(u'\n'))
            lines << inTwoLines(line);
        x->append(lines.join(QStringLiteral("<br>")));
    }
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.15 : 100); // room for the labels above the highest value
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}
