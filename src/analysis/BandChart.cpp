#include "analysis/BandChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelPointSize = 10;
constexpr qreal kLabelGap = 2; // pixels between a bar's top and its label

// The "0%" pattern: the share as a whole percentage.
QString wholePercent(qreal part, qreal whole)
{
    const qreal share = whole > 0 ? part / whole : 0;
    return QString::number(std::lround(share * 100)) + u'%';
}

// Whole-number ticks that end on the axis maximum, so its value can be read off the axis.
void setWholeTicks(QValueAxis* axis, qreal maximum)
{
    const auto top = std::llround(maximum);
    if (top <= 10) {
        axis->setTickType(QValueAxis::TicksFixed);
        axis->setTickCount(int(std::max<long long>(top, 1)) + 1);
        return;
    }
    for (const int segments : { 5, 4, 6, 8, 3, 7 }) {
        if (top % segments == 0) {
            axis->setTickType(QValueAxis::TicksFixed);
            axis->setTickCount(segments + 1);
            return;
        }
    }
    // No even division: steps of 1, 2 or 5 times a power of ten, about five of them.
    const qreal rough = maximum / 5;
    const qreal power = std::pow(10.0, std::floor(std::log10(rough)));
    qreal step = 10 * power;
    for (const qreal factor : { 1.0, 2.0, 5.0 }) {
        if (rough <= factor * power) {
            step = factor * power;
            break;
        }
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
}

} // namespace

BandChart::BandChart(QWidget* parent)
    : QChartView(new QChart, parent) // given here: a chart set later would leave the view's default one behind
{
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->setTheme(QChart::ChartThemeLight);
    c->legend()->setAlignment(Qt::AlignBottom);
    c->setMargins(QMargins(8, 24, 8, 8)); // room for the label of a bar that reaches the top
    m_series = new QBarSeries;
    c->addSeries(m_series);
    m_categoryAxis = new QBarCategoryAxis;
    m_valueAxis = new QValueAxis;
    m_valueAxis->setLabelFormat(QStringLiteral("%g"));
    c->addAxis(m_categoryAxis, Qt::AlignBottom);
    c->addAxis(m_valueAxis, Qt::AlignLeft);
    m_series->attachAxis(m_categoryAxis);
    m_series->attachAxis(m_valueAxis);
    connect(c, &QChart::plotAreaChanged, this, &BandChart::placeValueLabels);
    m_valueAxis->setRange(0, 1);
    setWholeTicks(m_valueAxis, 1);
}

void BandChart::draw(
    const QString& category, const QStringList& seriesLabels, const QList<qreal>& values, qreal axisMaximum)
{
    clearValueLabels();
    m_series->clear();
    m_categoryAxis->clear();
    m_categoryAxis->append(category);

    qreal whole = 0;
    for (const qreal v : values)
        whole += v;
    QFont labelFont = font();
    labelFont.setPointSize(kLabelPointSize);
    for (int i = 0; i < seriesLabels.size(); ++i) {
        const qreal value = values.value(i);
        auto* set = new QBarSet(seriesLabels[i].toHtmlEscaped()); // the legend renders its texts as HTML
        *set << value;
        m_series->append(set);
        auto* label = new QGraphicsSimpleTextItem(wholePercent(value, whole), chart());
        label->setFont(labelFont);
        label->setBrush(QColor(Qt::black)); // the theme would draw it white on white
        label->setZValue(10);
        m_valueLabels << label;
    }
    m_valueAxis->setRange(0, axisMaximum);
    setWholeTicks(m_valueAxis, axisMaximum);
    placeValueLabels();
    chart()->update();
}

void BandChart::clearValueLabels()
{
    qDeleteAll(m_valueLabels);
    m_valueLabels.clear();
}

void BandChart::placeValueLabels()
{
    // The bars of one category share barWidth() of its unit-wide slot, left to right.
    const int count = int(m_valueLabels.size());
    const qreal groupWidth = m_series->barWidth();
    for (int i = 0; i < count; ++i) {
        QGraphicsSimpleTextItem* label = m_valueLabels[i];
        const qreal x = -groupWidth / 2 + (i + 0.5) * groupWidth / count;
        const QPointF top = chart()->mapToPosition(QPointF(x, m_series->barSets().at(i)->at(0)), m_series);
        const QRectF box = label->boundingRect();
        label->setPos(top.x() - box.width() / 2, top.y() - box.height() - kLabelGap);
    }
}

QStringList BandChart::categories() const { return m_categoryAxis->categories(); }

QStringList BandChart::seriesLabels() const
{
    QStringList out;
    for (const QBarSet* set : m_series->barSets())
        out << set->label();
    return out;
}

QList<qreal> BandChart::values() const
{
    QList<qreal> out;
    for (const QBarSet* set : m_series->barSets())
        out << set->at(0);
    return out;
}

qreal BandChart::axisMaximum() const { return m_valueAxis->max(); }

QStringList BandChart::valueLabels() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem* label : m_valueLabels)
        out << label->text();
    return out;
}
