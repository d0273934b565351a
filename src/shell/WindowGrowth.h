#pragma once

#include <QList>

class QWidget;

// How a control of a window laid out in twips follows the window beyond its designed size: the
// shares (0 to 1) of the extra width and height by which it moves and by which it grows.
struct Growth
{
    QWidget* control;
    double moveX = 0;
    double moveY = 0;
    double growX = 0;
    double growY = 0;
};

// Lets a window with a designed size and positions be enlarged: its current size becomes its
// minimum, the controls listed take or follow the extra space (grids and charts take it), and
// every other control keeps its designed place. Call once the window is built.
void letWindowGrow(QWidget* window, const QList<Growth>& controls);

// A window that grows and whose controls were moved onto a surface (a scroll area's widget) lets
// them follow the surface's size instead of its own.
void growWithSurface(QWidget* window, QWidget* surface);
