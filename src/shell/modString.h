#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Message-box styles and answers.
namespace MsgStyle {
constexpr int Information = 64; // information icon, OK
constexpr int Question = 36; // question icon, Yes and No
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgStyle

// The product banner: title of every message and input box, text of the about box.
QString GetAppTitle();

// Appends "-" + banner to the caption of every loaded window that does not carry it yet.
void MarkFormCaptions();

// The one message routine: a message box with the banner as its title. Returns the button pressed.
int ShowMsg(const QString& prompt, int style = MsgStyle::Information);

// An input box with the banner as its title; Cancel yields the empty text.
QString InputBox(const QString& prompt, const QString& defaultText = QString());

// True when every character is one of "0123456789.-+" (the empty text included).
bool IsNumberText(const QVariant& value);

// The value as a 16-bit whole number (halves to the even neighbour); 0 for anything
// that cannot be converted: empty, null, not a number, outside -32768..32767.
qint16 ValToInt(const QVariant& value);

// The value as a whole number like ValToInt but without the 16-bit limit, for counts and sums.
qint64 ValToLong(const QVariant& value);

// A percentage in points as text with two decimals and "%" (12.125 gives "12.12%").
QString PercentText(const QVariant& percentage);

// Reports the first empty required control (Tag "1") of the form, focuses it and returns false.
bool CheckRequired(QWidget* form);

// The text of a text box, combo box or data-bound combo; other controls give an empty text.
QString controlText(const QWidget* control);
bool isTextControl(const QWidget* control);
