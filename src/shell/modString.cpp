#include "shell/modString.h"

#include "data/Value.h"
#include "shell/FormRegistry.h"
#include "shell/UiGateway.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cmath>
#include <optional>

QString GetAppTitle() { return QStringLiteral("成绩管理系统 Scorebook 1.0"); }

void MarkFormCaptions()
{
    const QString banner = GetAppTitle();
    for (QWidget* form : loadedForms()) {
        if (!form->windowTitle().contains(banner))
            form->setWindowTitle(form->windowTitle() + u'-' + banner);
    }
}

int ShowMsg(const QString& prompt, int style) { return gateway().messageBox(prompt, style, GetAppTitle()); }

QString InputBox(const QString& prompt, const QString& defaultText)
{
    return gateway().inputBox(prompt, GetAppTitle(), defaultText);
}

bool IsNumberText(const QVariant& value)
{
    static const QString allowed = QStringLiteral("0123456789.-+");
    for (const QChar c : Value::text(value))
        if (!allowed.contains(c))
            return false;
    return true;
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
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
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

QString PercentText(const QVariant& percentage)
{
    const double points = percentage.toDouble();
    const double hundredths = std::nearbyint(points * 100.0);
    return QString::number(hundredths / 100.0, 'f', 2) + u'%';
}

bool isTextControl(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || control->inherits("usrCombo");
}

QString controlText(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* t = qobject_cast<const QTextEdit*>(control))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control))
        return p->toPlainText();
    if (control->inherits("usrCombo"))
        return control->property("Text").toString();
    return QString();
}

bool CheckRequired(QWidget* form)
{
    for (QWidget* control : formControls(form)) {
        if (!isTextControl(control) || control->property("Tag").toString() != QStringLiteral("1"))
            continue;
        if (controlText(control).isEmpty()) {
            ShowMsg(QStringLiteral("必填项,不允许为空!"), MsgStyle::Information);
            control->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}
