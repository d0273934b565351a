#include "shell/LoginController.h"

#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/LoginAttempts.h"
#include "data/PasswordHash.h"
#include "data/ServerRoles.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/DatabaseBackupCommands.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/LoginForm.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/NewPasswordDialog.h"
#include "shell/StartupNotices.h"
#include "shell/UiGateway.h"

#include <QCloseEvent>
#include <QTimer>

namespace {
constexpr int kMaxFailures = 10;
} // namespace

LoginController::LoginController(LoginForm* form)
    : QObject(form)
    , m_form(form)
{
    form->onLogIn = [this] { logIn(); };
    form->onCancel = [this] { cancelLogin(); };
    form->onClose = [this](QCloseEvent* event) { closed(event); };
    registerForm(form);
    MarkFormCaptions();
}

bool LoginController::checkLogin()
{
    const QString name = m_form->userName();
    const QString typed = m_form->password();
    m_mustChangePassword = false;
    ServerRoles::signOut(gCurrentDb.get()); // the accounts are read as the connection's own user
    RecordsetPtr rs
        = gCurrentDb->OpenRecordset(QStringLiteral("Select * From 管理员信息 Where 管理员名称=") + SqlText(name),
            CursorType::Keyset, LockType::Optimistic);
    const QVariant stored = rs->RecordCount() == 1 ? rs->value(QStringLiteral("密码")) : Value::null();
    if (Value::isNull(stored)) {
        PasswordHash::verifyNothing(typed); // as slow as a wrong password
        return false;
    }
    if (!PasswordHash::matches(stored.toString(), typed))
        return false;
    try {
        m_mustChangePassword = Accounts::mustChangePassword(gCurrentDb.get(), name);
    } catch (const DbError&) {
        m_mustChangePassword = false; // a server not yet upgraded has no forced change
    }
    if (!PasswordHash::isHash(stored.toString())) {
        // A plain password from a database made elsewhere: keep its hash from now on. An account
        // that may not write the table still logs in; the plain password then stays as it was.
        try {
            gCurrentDb->ExeSql(QStringLiteral("Update 管理员信息 set 密码 =") + SqlText(PasswordHash::hash(typed))
                + QStringLiteral("  where ID=") + Value::text(rs->value(QStringLiteral("ID"))));
        } catch (const DbError&) {
        }
    }
    return true;
}

bool LoginController::mustWait(const QString& name)
{
    const qint64 wait = LoginAttempts::waitSeconds(name);
    if (wait > 0)
        ShowMsg(QStringLiteral("用户名“%1”已连续%2次登录失败,请%3秒后再试!")
                    .arg(name, QString::number(LoginAttempts::failures(name)), QString::number(wait)),
            MsgStyle::Information);
    return wait > 0;
}

void LoginController::logIn()
{
    const QString name = m_form->userName();
    if (mustWait(name))
        return; // not checked, so not counted
    bool ok = false;
    if (!guarded([&] { ok = checkLogin(); }))
        return; // a database error: reported, the window stays for another try
    if (ok)
        LoginAttempts::recordSuccess(name);
    else
        LoginAttempts::recordFailure(name);
    if (const QString problem = takeSettingsWriteProblem(); !problem.isEmpty())
        ShowMsg(problem, MsgStyle::ExclamationIcon); // the attempts file could not be written
    QString password = m_form->password();
    if (ok && m_mustChangePassword) {
        const std::optional<QString> chosen = chooseNewPassword(name, password);
        if (!chosen) {
            m_form->focusPassword();
            return;
        }
        password = *chosen;
    }
    if (ok) {
        // On a server with the rules, the program acts as the account's own role from here on, with
        // the password the account has now (a forced change is written as the connection's own user).
        QString notice;
        if (!guarded([&] { notice = ServerRoles::signIn(gCurrentDb.get(), name, password); }))
            return;
        if (!notice.isEmpty())
            ShowMsg(notice, MsgStyle::ExclamationIcon);
        gUserName = m_form->userName();
        m_form->clearPassword(); // the password is not kept once it has been checked
        unload();
        return;
    }
    ++m_failures;
    if (m_failures >= kMaxFailures) {
        ShowMsg(QStringLiteral("连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!"),
            MsgStyle::Information);
        gateway().endProcess(0);
        return;
    }
    ShowMsg(QStringLiteral("您输入的用户或密码不正确,请重新输入!\r\n还有%1机会!").arg(kMaxFailures - m_failures),
        MsgStyle::Information);
    m_form->focusPassword();
}

std::optional<QString> LoginController::chooseNewPassword(const QString& name, const QString& old)
{
    const auto notTheOld = [old](const QString&, const QString& password) {
        return password == old ? QStringLiteral("新密码不能与原密码相同,请另选一个密码!") : QString();
    };
    const std::optional<QString> password = NewPasswordDialog::ask(m_form, QStringLiteral("设置新密码"),
        QStringLiteral("账号“%1”的密码是管理员设置的,请设置您自己的新密码(输入两次,不能与原密码相同)。").arg(name),
        notTheOld);
    if (!password) {
        ShowMsg(QStringLiteral("必须设置新的密码后才能登录。"), MsgStyle::Information);
        return std::nullopt;
    }
    bool written = false;
    guarded([&] {
        QString refusal;
        {
            DbTransaction tx(gCurrentDb.get());
            refusal = Accounts::changeOwnPassword(gCurrentDb.get(), name, *password);
            if (refusal.isEmpty())
                tx.commit();
        }
        if (refusal.isEmpty())
            written = true;
        else
            ShowMsg(refusal, MsgStyle::Information);
    });
    return written ? password : std::nullopt;
}

void LoginController::unload()
{
    m_unloading = true;
    m_form->close();
}

void LoginController::closed(QCloseEvent* event)
{
    // On closing, a stored name means a successful login.
    if (!gUserName.isEmpty()) {
        AccountScope scope;
        guarded([&] { scope = currentScope(); });
        MainWindow::instance()->openFor(scope);
        // Told over the frame once it shows, not over the closing login window.
        QTimer::singleShot(0, MainWindow::instance(), &showStartupNotices);
        startDailyBackupIfDue(); // copied while the user works
    }
    event->accept();
    if (!m_unloading)
        gateway().endProcess(0); // the close box behaves like the cancel button
}

void LoginController::cancelLogin()
{
    unload();
    gateway().endProcess(0);
}
