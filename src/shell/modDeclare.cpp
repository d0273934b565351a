#include "shell/modDeclare.h"

#include "shell/FormRegistry.h"
#include "shell/modString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

AutoCurrentDb gCurrentDb;
QString gUserName;
QString gUserPassword;

namespace {

// Connecting to a server can take seconds: the busy cursor shows meanwhile, and steps aside
// while the user answers a prompt or reads the failure message.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

class NormalCursorWhile
{
public:
    NormalCursorWhile() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursorWhile() { QApplication::restoreOverrideCursor(); }
};

// The first-run prompts and the failure message of the database object, through the gateway.
class ShellConnectionUi : public ConnectionUi
{
public:
    QString inputBox(const QString& prompt, const QString& defaultText) override
    {
        NormalCursorWhile normal;
        return InputBox(prompt, defaultText);
    }
    void showError(const QString& description) override
    {
        NormalCursorWhile normal;
        ShowMsg(description, MsgStyle::Information);
    }
};

} // namespace

clsCurrentDb& AutoCurrentDb::get()
{
    if (!m_db) {
        ShellConnectionUi ui;
        BusyCursor busy;
        m_db = std::make_unique<clsCurrentDb>(ui);
    }
    return *m_db;
}

void AutoCurrentDb::release() { m_db.reset(); }

void ClearGlobals()
{
    gUserName.clear();
    gUserPassword.clear();
    gCurrentDb.release();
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
        else if (control->inherits("usrCombo"))
            control->setProperty("Text", QString());
    }
}
