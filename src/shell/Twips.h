#pragma once

#include <QRect>

// Positions and sizes are designed in twips; 15 twips are one pixel.
constexpr int tw(int twips) { return (twips + 7) / 15; }
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// The least a caption stands inside its window's left edge (where the edit windows' note stands):
// captions designed at the very edge are moved in by it.
constexpr int kCaptionEdgeMarginTwips = 120;
