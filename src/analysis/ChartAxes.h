#pragma once

#include <QStringList>

class QChart;

// Replaces a chart's axes with categories along the bottom and values from 0 to a little above
// top (0 to 100 when top is 0) on the left, and attaches every series of the chart to both. A long
// category shows in two lines; one holding '\n' breaks there too (each of its lines in two where long).
void setCategoryAxes(QChart* chart, const QStringList& categories, qreal top);
