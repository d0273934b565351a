#pragma once

#include <QVariant>

#include <optional>

// Values travel as QVariant with the three states of a variant of the original
// platform: Empty (an invalid QVariant: "no value at all"), Null (a valid but
// null QVariant: a database NULL) and an ordinary value.
namespace Value {

inline QVariant empty() { return QVariant(); }
inline QVariant null() { return QVariant(QMetaType::fromType<QString>()); }

inline bool isEmpty(const QVariant& v) { return !v.isValid(); }
inline bool isNull(const QVariant& v) { return v.isValid() && v.isNull(); }

// The value appended to an empty text: Empty and Null give "", numbers their
// shortest decimal text (85.0 gives "85"), date/time values ISO text.
QString text(const QVariant& v);

// True for the numeric kinds a database hands back; a null of a numeric column (QODBC hands one
// back typed as double) is no number.
bool isNumber(const QVariant& v);

// The text as a finite number (C locale, blanks around it allowed); nothing for a text that is no
// number, "nan", "inf" or beyond the range of a double. A NaN would compare equal to everything.
std::optional<double> finiteNumber(const QString& text);

} // namespace Value
