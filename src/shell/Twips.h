#pragma once

#include <QRect>

// Positions and sizes are designed in twips; 15 twips are one pixel.
constexpr int tw(int twips) { return (twips + 7) / 15; }
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}
