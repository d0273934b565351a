#pragma once

#include <QRect>
#include <QtMath>

// Windows are designed in twips: 1440 an inch, at 96 pixels an inch 15 to a pixel, to the nearest
// pixel. The tests' own arithmetic, so that a fault in the program's conversion shows.
inline int designedPx(int twips) { return qRound(twips / 15.0); }
inline QRect designedRect(int left, int top, int width, int height)
{
    return QRect(designedPx(left), designedPx(top), designedPx(width), designedPx(height));
}
