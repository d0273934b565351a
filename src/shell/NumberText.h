#pragma once

#include <QString>
#include <QVariant>

// Numbers as the windows take them from text boxes and show them.

// True when every character is one of "0123456789.-+" (the empty text included).
bool IsNumberText(const QVariant& value);

// The largest magnitude a number typed into a form may have: larger ones are typing slips
// (or the start of an overflow in a sum), not scores.
constexpr double kMaxEnteredMagnitude = 1000000;

// Checks a number as typed into a form: a sign, digits and at most one decimal point, finite and
// at most kMaxEnteredMagnitude in magnitude. Returns why it is refused, or the empty text.
QString numberEntryRefusal(const QString& typed);

// The value as a 16-bit whole number (halves to the even neighbour); 0 for anything
// that cannot be converted: empty, null, not a number, outside -32768..32767.
qint16 ValToInt(const QVariant& value);

// The value as a whole number like ValToInt but without the 16-bit limit, for counts and sums.
qint64 ValToLong(const QVariant& value);

// A computed figure as the windows show it: its shortest decimal text, or "无法计算" when it is
// no finite number (a sum over a stored infinity, an average or share of nothing).
QString FigureText(double figure);

// A percentage in points as text with two decimals and "%" (12.125 gives "12.12%").
QString PercentText(const QVariant& percentage);
