#pragma once

#include <QStringList>

class QAbstractItemView;
class QWidget;

// What a user would see wrong in a window's layout, worked out from the widgets as shown.
// Each returns the names of the controls at fault (empty when there is none), so that a
// failure names them. A control is a visible widget with an object name, or any visible
// widget placed directly on the window.

// Controls that do not lie wholly inside the widget they stand on.
QStringList controlsOutsideTheirParent(const QWidget* window);

// Pairs of controls ("a/b") that cover part of each other, one not standing on the other, as a
// button that fell out of its layout onto another control does. A control wholly covered by a
// sibling in front of it is not seen, so not at fault (two views that take turns in one place).
QStringList overlappingControls(const QWidget* window);

// Labels, buttons, radio buttons and check boxes whose caption does not fit their size.
QStringList cutCaptions(const QWidget* window);

// Labels nearer than margin pixels to the window's left or right edge, or overlapping another
// control, with where they stand.
QStringList labelsWithoutMargin(const QWidget* window, int margin);

// The controls that Tab reaches, in the order Tab reaches them, starting at the first one in
// reading order (top to bottom; on one row, left to right).
QStringList tabOrder(const QWidget* window);
// The same controls in reading order.
QStringList readingOrder(const QWidget* window);

// The columns of a list view or grid too narrow to show their heading or one of their cells
// whole: the text as the view's fonts measure it against the section's width less the margins
// the style draws inside it. Returns the headings of those columns.
QStringList cutColumns(const QAbstractItemView* view);
