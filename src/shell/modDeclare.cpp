#include "shell/modDeclare.h"

#include "shell/BusyCursor.h"
#include "shell/FormRegistry.h"
#include "shell/modString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

AutoCurrentDb gCurrentDb;
QString gUserName;
QString gUserPassword;

namespace {

// The first-run prompts and the failure message of the database object, through the gateway.
class ShellConnectionUi : public ConnectionUi
{
public:
    QString inputBox(const QString& prompt, const QString& defaultText) override
    {
        return InputBox(prompt, defaultText);
    }
    void showError(const QString& description) override { ShowMsg(description, MsgStyle::Information); }
};

} // namespace

clsCurrentDb& AutoCurrentDb::get()
{
    if (!m_db) {
        ShellConnectionUi ui;
        const BusyCursor busy; // connecting to a server can take seconds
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
