#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

class QBarCategoryAxis;
class QBarSeries;
class QGraphicsSimpleTextItem;
class QValueAxis;

// A bar chart of one category with one labelled bar set per score band. Each bar carries
// a label above it with its whole-number share of all bars together ("0%" pattern), and
// the value axis runs from 0 to a given maximum. The read-back accessors report what the
// chart objects hold.
class BandChart : public QChartView
{
    Q_OBJECT
public:
    explicit BandChart(QWidget* parent = nullptr);

    void draw(const QString& category, const QStringList& seriesLabels, const QList<qreal>& values, qreal axisMaximum);

    QStringList categories() const;
    QStringList seriesLabels() const;
    QList<qreal> values() const;
    qreal axisMaximum() const;
    QStringList valueLabels() const;
    QList<QGraphicsSimpleTextItem*> valueLabelItems() const { return m_valueLabels; }

private:
    void clearValueLabels();
    void placeValueLabels();

    QBarSeries* m_series;
    QBarCategoryAxis* m_categoryAxis;
    QValueAxis* m_valueAxis;
    QList<QGraphicsSimpleTextItem*> m_valueLabels;
};
