#include "shell/NumberText.h"

#include "data/Value.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

bool IsNumberText(const QVariant& value)
{
    static const QString allowed = QStringLiteral("0123456789.-+");
    for (const QChar c : Value::text(value))
        if (!allowed.contains(c))
            return false;
    return true;
}

QString numberEntryRefusal(const QString& typed)
{
    // Anchored at both ends of the text: "$" alone would also let a final line break through.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)")));
    if (!shape.match(typed).hasMatch())
        return QStringLiteral("必须填写数字!");
    bool ok = false;
    const double value = typed.toDouble(&ok); // false for a text too long for a double
    if (!ok || !std::isfinite(value) || std::fabs(value) > kMaxEnteredMagnitude)
        return QStringLiteral("数字的绝对值不能大于%1!").arg(kMaxEnteredMagnitude, 0, 'f', 0);
    return QString();
}

namespace {

// The standard numeric conversion: numbers as they are, numeric text parsed, empty text 0.
std::optional<double> toNumber(const QVariant& value)
{
    if (Value::isEmpty(value))
        return 0.0;
    if (Value::isNull(value))
        return std::nullopt;
    if (Value::isNumber(value) || value.metaType().id() == QMetaType::Bool)
        return value.toDouble();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return value.metaType().id() == QMetaType::QString ? std::nullopt : std::optional<double>(0.0);
    return Value::finiteNumber(text);
}

} // namespace

qint64 ValToLong(const QVariant& value)
{
    const auto d = toNumber(value);
    if (!d || std::fabs(*d) > 9e15)
        return 0;
    return static_cast<qint64>(std::nearbyint(*d)); // default rounding mode: halves to even
}

qint16 ValToInt(const QVariant& value)
{
    const auto d = toNumber(value);
    if (!d)
        return 0;
    const double r = std::nearbyint(*d);
    if (r < -32768.0 || r > 32767.0)
        return 0;
    return static_cast<qint16>(r);
}

QString FigureText(double figure)
{
    return std::isfinite(figure) ? Value::text(QVariant(figure)) : QStringLiteral("无法计算");
}

QString PercentText(const QVariant& percentage)
{
    const double points = percentage.toDouble();
    const double hundredths = std::nearbyint(points * 100.0);
    return QString::number(hundredths / 100.0, 'f', 2) + u'%';
}
