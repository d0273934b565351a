#include "shell/NewPasswordDialog.h"

#include "shell/Messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* passwordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setMinimumWidth(220);
    return box;
}
} // namespace

NewPasswordDialog::NewPasswordDialog(
    const QString& title, const QString& prompt, bool askCurrent, Check check, QWidget* parent)
    : QDialog(parent)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(title);
    setModal(true);
    auto* text = new QLabel(prompt, this);
    text->setObjectName(QStringLiteral("lblPrompt"));
    text->setWordWrap(true);
    m_first = passwordBox("txtNewPassword", this);
    m_second = passwordBox("txtConfirmPassword", this);
    auto* form = new QFormLayout;
    if (askCurrent) {
        m_current = passwordBox("txtOldPassword", this);
        form->addRow(QStringLiteral("原密码:"), m_current);
    }
    form->addRow(QStringLiteral("新密码:"), m_first);
    form->addRow(QStringLiteral("再次输入:"), m_second);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NewPasswordDialog::acceptPassword);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (m_current ? m_current : m_first)->setFocus(Qt::OtherFocusReason);
}

QString NewPasswordDialog::password() const { return m_first->text(); }

void NewPasswordDialog::acceptPassword()
{
    QString refusal;
    QLineEdit* retry = m_first;
    if (m_first->text().isEmpty())
        refusal = QStringLiteral("新密码不能为空!");
    else if (m_first->text() != m_second->text()) {
        refusal = QStringLiteral("两次输入的新密码不一致,请重新输入!");
        retry = m_second;
    } else if (m_check) {
        refusal = m_check(m_current ? m_current->text() : QString(), m_first->text());
        retry = m_current ? m_current : m_first;
    }
    if (refusal.isEmpty()) {
        accept();
        return;
    }
    ShowMsg(refusal, MsgStyle::Information);
    retry->selectAll();
    retry->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> NewPasswordDialog::ask(
    QWidget* parent, const QString& title, const QString& prompt, const Check& check, bool askCurrent)
{
    NewPasswordDialog dialog(title, prompt, askCurrent, check, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
