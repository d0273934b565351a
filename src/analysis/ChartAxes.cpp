#include "analysis/ChartAxes.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QValueAxis>

void setCategoryAxes(QChart* chart, const QStringList& categories, qreal top)
{
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* x = new QBarCategoryAxis;
    x->append(categories);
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
