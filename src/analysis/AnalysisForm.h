#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class usrCombo;

// Building blocks shared by the query and statistics windows: controls placed at their
// designed twips positions under their designed object names.

// The designed window font, Tahoma 8.25 pt (the desktop substitutes a font with CJK glyphs).
void setDesignFont(QWidget* form);

// A transparent label; it sizes itself to its text unless a size is given.
QLabel* placeLabel(QWidget* form, const QString& name, const QString& caption, int left, int top, int width = -1,
                   int height = -1);
// A data-bound combo that fills itself from its list query when the window is shown.
usrCombo* placeCombo(QWidget* form, const QString& name, const QString& dataSource, int left, int top, int width,
                     int height);
QPushButton* placeButton(QWidget* form, const QString& name, const QString& caption, int left, int top, int width,
                         int height);

// Narrows a box's list to a new query: the list is refilled at once and its text emptied.
void narrowList(usrCombo* box, const QString& query);

// The wait cursor for as long as a long-running handler works.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
