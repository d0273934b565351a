#include "shell/FormControls.h"

#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

// The data-bound combo lives in a higher layer; it is known here by its class name and its Text property.
static bool isDataCombo(const QWidget* control) { return control->inherits("DataCombo"); }

bool isTextControl(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || isDataCombo(control);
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
    if (isDataCombo(control))
        return control->property("Text").toString();
    return QString();
}

namespace {

void collectControls(QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        out.append(w);
        if (!isTextControl(w))
            collectControls(w, out);
    }
}

} // namespace

QList<QWidget*> formControls(QWidget* form)
{
    QList<QWidget*> out;
    collectControls(form, out);
    return out;
}

bool CheckRequired(QWidget* form)
{
    for (QWidget* control : formControls(form)) {
        if (!isTextControl(control) || control->property("Tag").toString() != QStringLiteral("1"))
            continue;
        // Blanks alone are no value: the stored text is trimmed.
        if (controlText(control).trimmed().isEmpty()) {
            ShowMsg(QStringLiteral("必填项,不允许为空!"), MsgStyle::Information);
            control->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void ClearControls(QWidget* form)
{
    for (QWidget* control : formControls(form)) {
        if (auto* e = qobject_cast<QLineEdit*>(control))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(control))
            c->setEditText(QString());
        else if (auto* t = qobject_cast<QTextEdit*>(control))
            t->clear();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
            p->clear();
        else if (auto* b = qobject_cast<QCheckBox*>(control))
            b->setChecked(false);
        else if (isDataCombo(control))
            control->setProperty("Text", QString());
    }
}

QPushButton* namedButton(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}
