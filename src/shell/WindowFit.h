#pragma once

class QWidget;

// Keeps a window with a designed size on a screen smaller than that size: when it is shown and
// its designed size (with the window frame) is larger than the screen's available area, it opens
// no larger than the area, and its controls move, at their designed places, onto a surface of the
// designed size inside a scroll area, whose scroll bars show while the window is smaller than
// designed. A window that grows keeps growing. On a screen large enough nothing changes. Call
// once the window has its designed size.
void fitWithinAvailableArea(QWidget* window);
