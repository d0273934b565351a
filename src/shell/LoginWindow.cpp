#include "shell/LoginWindow.h"

#include "data/Accounts.h"
#include "data/ConnectionSettings.h"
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
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/NewPasswordDialog.h"
#include "shell/StartupNotices.h"
#include "shell/Twips.h"
#include "shell/UiGateway.h"
#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {
constexpr int kMaxFailures = 10;

// The password box shows a '*' for each character. Through the style's hint rather than a style
// sheet, which would make a style of its own and polish the box with it before the window shows.
class PasswordStarStyle : public QProxyStyle
{
public:
    explicit PasswordStarStyle(QObject* owner) { setParent(owner); }
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};
} // namespace

LoginWindow::LoginWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户登陆"));
    setFixedSize(tw(3585), tw(1185));

    // Created in tab-index order: the labels, the password, the two buttons, then the name.
    m_lblUser0 = new QLabel(QStringLiteral("用户名:"), this);
    m_lblUser0->setObjectName(QStringLiteral("lblUser0"));
    m_lblUser0->move(tw(240), tw(180));
    m_lblUser0->adjustSize();
    m_lblUser1 = new QLabel(QStringLiteral("密码:"), this);
    m_lblUser1->setObjectName(QStringLiteral("lblUser1"));
    m_lblUser1->move(tw(240), tw(540));
    m_lblUser1->adjustSize();

    txtPws = new QLineEdit(ReadOnlySettings::loginPassword(), this);
    txtPws->setObjectName(QStringLiteral("txtPws"));
    txtPws->setGeometry(twRect(960, 480, 2295, 300));
    txtPws->setEchoMode(QLineEdit::Password);
    txtPws->setStyle(new PasswordStarStyle(txtPws));
    txtPws->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtPws->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("登录"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twRect(1080, 840, 735, 300));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twRect(2160, 840, 735, 300));
    cmdCancel->setAutoDefault(false);

    txtUser = new QLineEdit(ReadOnlySettings::loginUser(), this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setGeometry(twRect(960, 120, 2295, 300));

    setTabOrder(txtPws, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, txtUser);

    connect(cmdOK, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(cmdCancel, &QPushButton::clicked, this, &LoginWindow::cancelLogin);
    // cmdCancel is the cancel button: Esc presses it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &LoginWindow::cancelLogin);

    // Filling the boxes when the window is made
    registerForm(this);
    SetTopMost(this, TopMost::Above);
    MarkFormCaptions();
    fitTitle();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - frameGeometry().width()) / 2,
        screen.y() + (screen.height() - frameGeometry().height()) / 4);
}

void LoginWindow::fitTitle()
{
    // The designed width cuts the title with its banner: widen the window to what the title bar
    // needs beside its icon and buttons, and keep the controls in the middle.
    // The window manager draws the title in a font of its own, often bold and larger than the
    // program's, beside an icon and up to three buttons: allow for both.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const QFontMetrics metrics(titleFont);
    const int needed = metrics.horizontalAdvance(windowTitle()) + 6 * metrics.height();
    const int extra = needed - width();
    if (extra <= 0)
        return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + extra / 2, child->y());
    setFixedSize(needed, height());
}

void LoginWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On activation, with a name given the password box takes the focus.
    QLineEdit* target = txtUser->text().isEmpty() ? txtUser : txtPws;
    target->setFocus(Qt::ActiveWindowFocusReason);
    if (target == txtPws)
        selectPassword();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPws) {
        if (event->type() == QEvent::FocusIn) {
            // A click would place the caret after the focus arrives: select once it has.
            QTimer::singleShot(0, txtPws, [this] { selectPassword(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                logIn();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginWindow::selectPassword() { txtPws->setSelection(0, int(txtPws->text().size())); }

bool LoginWindow::checkLogin()
{
    const QString name = txtUser->text();
    const QString typed = txtPws->text();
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

bool LoginWindow::mustWait(const QString& name)
{
    const qint64 wait = LoginAttempts::waitSeconds(name);
    if (wait > 0)
        ShowMsg(QStringLiteral("用户名“%1”已连续%2次登录失败,请%3秒后再试!")
                    .arg(name, QString::number(LoginAttempts::failures(name)), QString::number(wait)),
            MsgStyle::Information);
    return wait > 0;
}

void LoginWindow::logIn()
{
    const QString name = txtUser->text();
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
    QString password = txtPws->text();
    if (ok && m_mustChangePassword) {
        const std::optional<QString> chosen = chooseNewPassword(name, password);
        if (!chosen) {
            txtPws->setFocus(Qt::OtherFocusReason);
            selectPassword();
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
        gUserName = txtUser->text();
        txtPws->clear(); // the password is not kept once it has been checked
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
    txtPws->setFocus(Qt::OtherFocusReason);
    selectPassword();
}

std::optional<QString> LoginWindow::chooseNewPassword(const QString& name, const QString& old)
{
    const auto notTheOld = [old](const QString&, const QString& password) {
        return password == old ? QStringLiteral("新密码不能与原密码相同,请另选一个密码!") : QString();
    };
    const std::optional<QString> password = NewPasswordDialog::ask(this, QStringLiteral("设置新密码"),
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

void LoginWindow::unload()
{
    m_unloading = true;
    close();
}

void LoginWindow::closeEvent(QCloseEvent* event)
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
    QWidget::closeEvent(event);
    if (!m_unloading)
        gateway().endProcess(0); // the close box behaves like the cancel button
}

void LoginWindow::cancelLogin()
{
    unload();
    gateway().endProcess(0);
}
