#pragma once

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

// What the shared routines do with the controls of a form.

// Reports the first empty required control (Tag "1") of the form, focuses it and returns false.
bool CheckRequired(QWidget* form);

// Empties every text box, combo box and data-bound combo of the form and unchecks its
// check boxes; every Tag stays as it is.
void ClearControls(QWidget* form);

// The text of a text box, combo box or data-bound combo; other controls give an empty text.
QString controlText(const QWidget* control);
bool isTextControl(const QWidget* control);

// The controls of a form in the order they were placed; a combo's own inner widgets are not listed.
QList<QWidget*> formControls(QWidget* form);

// A push button with the object name tests and the window know it by.
QPushButton* namedButton(QWidget* parent, const char* objectName, const QString& caption);
