#pragma once

#include "shell/Twips.h"

#include <QString>

#include <initializer_list>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class DataCombo;

// Building blocks shared by the query and statistics windows: controls placed at their
// designed twips positions under their designed object names.

// A window of the designed client size in twips, with its caption and the designed font,
// Tahoma 8.25 pt (the desktop substitutes a font with CJK glyphs); closing it unloads it.
void setUpDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips, int heightTwips);

template <typename T> T* place(QWidget* form, const QString& name, int left, int top, int width, int height)
{
    auto* control = new T(form);
    control->setObjectName(name);
    control->setGeometry(twRect(left, top, width, height));
    return control;
}

// A transparent label; it sizes itself to its text unless a size is given, and is never
// narrower than its text.
QLabel* placeLabel(
    QWidget* form, const QString& name, const QString& caption, int left, int top, int width = -1, int height = -1);
// A data-bound combo that fills itself from its list query when the window is shown.
DataCombo* placeCombo(
    QWidget* form, const QString& name, const QString& dataSource, int left, int top, int width, int height);
// A button, option button or other control with a caption.
template <typename T>
T* placeCaptioned(QWidget* form, const QString& name, const QString& caption, int left, int top, int width, int height)
{
    auto* control = place<T>(form, name, left, top, width, height);
    control->setText(caption);
    return control;
}
// A button that Enter does not press unless it has the focus.
QPushButton* placeButton(
    QWidget* form, const QString& name, const QString& caption, int left, int top, int width, int height);

// Narrows a box's list to a new query: the list is refilled at once and its text emptied.
void narrowList(DataCombo* box, const QString& query);

// A choice a window's run cannot go without: missing when the condition holds, and what the user
// is told then.
struct RequiredChoice
{
    bool missing;
    QString message;
};
// Tells the message of the first missing choice; true when none is missing.
bool choicesMade(std::initializer_list<RequiredChoice> choices);
