#include "shell/LoginForm.h"

#include "data/ConnectionSettings.h"
#include "shell/Messages.h"
#include "shell/Twips.h"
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

// Runs a handler through a copy, so that a handler may replace itself.
void run(const std::function<void()>& handler)
{
    if (const std::function<void()> copy = handler)
        copy();
}
} // namespace

LoginForm::LoginForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户登陆-") + GetAppTitle());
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

    connect(cmdOK, &QPushButton::clicked, this, [this] { run(onLogIn); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { run(onCancel); });
    // cmdCancel is the cancel button: Esc presses it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { run(onCancel); });

    SetTopMost(this, TopMost::Above);
    fitTitle();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - frameGeometry().width()) / 2,
        screen.y() + (screen.height() - frameGeometry().height()) / 4);
}

QString LoginForm::userName() const { return txtUser->text(); }
QString LoginForm::password() const { return txtPws->text(); }
void LoginForm::clearPassword() { txtPws->clear(); }

void LoginForm::focusPassword()
{
    txtPws->setFocus(Qt::OtherFocusReason);
    selectPassword();
}

void LoginForm::fitTitle()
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

void LoginForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On activation, with a name given the password box takes the focus.
    QLineEdit* target = txtUser->text().isEmpty() ? txtUser : txtPws;
    target->setFocus(Qt::ActiveWindowFocusReason);
    if (target == txtPws)
        selectPassword();
}

bool LoginForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPws) {
        if (event->type() == QEvent::FocusIn) {
            // A click would place the caret after the focus arrives: select once it has.
            QTimer::singleShot(0, txtPws, [this] { selectPassword(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                run(onLogIn);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginForm::selectPassword() { txtPws->setSelection(0, int(txtPws->text().size())); }

void LoginForm::closeEvent(QCloseEvent* event)
{
    if (const std::function<void(QCloseEvent*)> close = onClose)
        close(event);
    else
        QWidget::closeEvent(event);
}
