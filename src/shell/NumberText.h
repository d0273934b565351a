#pragma once

#include <QString>
#include <QVariant>

// Numbers as the windows take them from text boxes and show them.

// True when every character is one of "0123456789.-+" (the empty text included).
bool IsNumberText(const QVariant& value);

// The value as a 16-bit whole number (halves to the even neighbour); 0 for anything
// that cannot be converted: empty, null, not a number, outside -32768..32767.
qint16 ValToInt(const QVariant& value);

// The value as a whole number like ValToInt but without the 16-bit limit, for counts and sums.
qint64 ValToLong(const QVariant& value);

// A percentage in points as text with two decimals and "%" (12.125 gives "12.12%").
QString PercentText(const QVariant& percentage);
