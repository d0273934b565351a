#include "shell/MainWindow.h"

#include "data/Accounts.h"
#include "data/ConnectionSettings.h"
#include "data/DbError.h"
#include "data/SettingsFile.h"
#include "shell/ChildMnemonics.h"
#include "shell/DatabaseBackupCommands.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MenuRights.h"
#include "shell/Messages.h"
#include "shell/NewPasswordDialog.h"
#include "shell/Platform.h"
#include "shell/StatusNote.h"
#include "shell/Twips.h"
#include "shell/UiGateway.h"
#include "shell/WindowOpeners.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

// The designed width of the record list windows, the widest child windows the frame shows.
constexpr int kListWindowTwips = 12450;

struct MenuItem
{
    const char* name;
    const char* caption; // "-" is a separator
};

struct TopMenu
{
    const char* name;
    const char* caption;
    QList<MenuItem> items;
};

// The menu bar in order; items whose window another part of the program opens are
// enabled once that part has registered an opener for them.
const QList<TopMenu>& menuTree()
{
    static const QList<TopMenu> tree = {
        { "mnu_SysTem", "系统设置(&F)",
            { { "mnu_UserSetting", "用户管理(&U)" }, { "mnurkapEdit", "任课安排添加" },
                { "mnurkapManage", "任课安排管理" }, { "mnuAssignmentImport", "导入任课安排" }, { "mnuSysSep4", "-" },
                { "mnuChangePassword", "修改密码" }, { "mnu_LoginAgain", "重新登陆(&R)" }, { "mnuSysSep1", "-" },
                { "mnuLevelSettings", "等级与成绩标记设置" }, { "mnuPublication", "成绩发布设置" },
                { "mnuYearEnd", "学年结转" }, { "mnuSysSep3", "-" }, { "mnuBackupDb", "备份数据库" },
                { "mnuRestoreDb", "恢复数据库" }, { "mnuSysSep2", "-" }, { "mnu_Exit", "退出系统(&X)" } } },
        { "mnuAdmin", "学生信息(&A)",
            { { "mnubjxxEdit", "班级信息添加" }, { "mnubjxxManage", "班级信息管理" }, { "mnu4", "-" },
                { "mnuxsxxEdit", "学生信息添加" }, { "mnuxsxxManage", "学生信息管理" },
                { "mnuStudentImport", "导入学生" } } },
        { "mnu1", "成绩管理",
            { { "mnucjxxEdit", "成绩信息添加" }, { "mnucjxxManage", "成绩信息管理" },
                { "mnuScoreEntry", "成绩批量录入" }, { "mnuScoreImport", "导入成绩" }, { "mnu1Sep1", "-" },
                { "mnuScoreHistory", "成绩修改记录" }, { "mnuScoreStates", "成绩提交与锁定" } } },
        { "mnu2", "基础信息",
            { { "mnukmxxEdit", "科目信息添加" }, { "mnukmxxManage", "科目信息管理" }, { "mnu3", "-" },
                { "mnuxqxxEdit", "学期信息添加" }, { "mnuxqxxManage", "学期信息管理" },
                { "mnuksxxEdit", "考试信息添加" }, { "mnuksxxManage", "考试信息管理" }, { "mnu5", "-" },
                { "mnuzyxxEdit", "专业信息添加" }, { "mnuzyxxManage", "专业信息管理" } } },
        { "mnu6", "查询分析(&P)",
            { { "mnuSystemmaintenance", "基础查询" }, { "mnuDataBak", "统计分析" }, { "mnuCompare", "班级对比" },
                { "mnuTrend", "成绩趋势" } } },
    };
    return tree;
}

QStringList menuItemNames()
{
    QStringList out;
    for (const TopMenu& top : menuTree())
        for (const MenuItem& item : top.items)
            if (QString::fromUtf8(item.caption) != QStringLiteral("-"))
                out << QString::fromUtf8(item.name);
    return out;
}

QString changedAccountMessage(const AccountScope& before, const AccountScope& now)
{
    if (!now.exists())
        return QStringLiteral("您的账号“%1”已被删除或改名,只能重新登录或退出。").arg(now.account());
    if (now.role() != before.role())
        return QStringLiteral("管理员已将您的角色改为“%1”,菜单已按新的角色更新。").arg(AccountRoles::word(now.role()));
    return QStringLiteral("您的任课安排或查看范围已改变,菜单已随之更新。");
}

} // namespace

MainWindow* MainWindow::instance()
{
    return static_cast<MainWindow*>(sharedInstance(typeid(MainWindow), [] { return new MainWindow; }));
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mdiFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("成绩管理系统"));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_area);
    buildMenus();
    // The list windows are designed 12450 twips wide, more than the frame's designed client
    // width: the frame opens wide enough to hold one whole inside a child window's borders,
    // so that no button of its tool row lies beyond the frame's edge.
    const int childFrame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_area);
    const int width = std::max(tw(11685), tw(kListWindowTwips) + 2 * (childFrame + m_area->frameWidth()));
    resize(width, tw(7665) + menuBar()->sizeHint().height());
    registerForm(this);
    // The status bar appears with the first note: without one the frame keeps its designed client area.
    QPointer<MainWindow> self(this);
    setStatusNoteSink([self](const QString& note) {
        if (self && (!note.isEmpty() || self->findChild<QStatusBar*>()))
            self->statusBar()->showMessage(note);
    });
}

void MainWindow::buildMenus()
{
    for (const TopMenu& top : menuTree()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromUtf8(top.name));
        for (const MenuItem& item : top.items) {
            const QString name = QString::fromUtf8(item.name);
            QAction* action = QString::fromUtf8(item.caption) == QStringLiteral("-")
                ? menu->addSeparator()
                : menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(name);
            if (action->isSeparator())
                continue;
            if (name == QStringLiteral("mnu_LoginAgain")) {
                connect(action, &QAction::triggered, this, &MainWindow::logInAgain);
            } else if (name == QStringLiteral("mnuChangePassword")) {
                connect(action, &QAction::triggered, this,
                    [this, name] { runMenuItem(name, [this] { changeOwnPassword(); }); });
            } else if (name == QStringLiteral("mnuBackupDb")) {
                connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name, backupDatabaseCommand); });
            } else if (name == QStringLiteral("mnuRestoreDb")) {
                connect(action, &QAction::triggered, this, [this, name] {
                    runMenuItem(name, [this] { restoreDatabaseCommand([this] { return closeAllChildWindows(); }); });
                });
            } else if (name == QStringLiteral("mnu_Exit")) {
                connect(action, &QAction::triggered, this, &MainWindow::exitProgram);
            } else if (auto open = menuOpener(name)) {
                connect(action, &QAction::triggered, this, [this, name, open] { runMenuItem(name, open); });
            } else {
                action->setEnabled(false); // its window is not part of this build yet
            }
        }
    }

    // The window menu: a separator, the two close commands, then one entry per open child.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    m_windowMenu->setObjectName(QStringLiteral("mnuWindowTop"));
    m_windowMenu->setSeparatorsCollapsible(false);
    // The style draws a separator 2 pixels high in a shade close to the background, and as the
    // menu's first entry it merges with the frame: give it room and a line that shows.
    m_windowMenu->setStyleSheet(
        QStringLiteral("QMenu::separator { height: 1px; background: palette(dark); margin: 4px 6px; }"));
    m_windowMenu->addSeparator()->setObjectName(QStringLiteral("mnubar"));
    QAction* closeActive
        = m_windowMenu->addAction(QStringLiteral("关闭当前窗体"), this, &MainWindow::closeActiveWindow);
    closeActive->setObjectName(QStringLiteral("mnCloseAc"));
    closeActive->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction* closeOthers
        = m_windowMenu->addAction(QStringLiteral("关闭其它窗体"), this, &MainWindow::closeOtherWindows);
    closeOthers->setObjectName(QStringLiteral("mnuCloseOtherAc"));
    closeOthers->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_fixedWindowItems = int(m_windowMenu->actions().size());
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::refreshWindowList);

    QAction* about = menuBar()->addAction(QStringLiteral("关于"), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("mnu_About"));
}

void MainWindow::openFor(const AccountScope& scope)
{
    applyAccount(scope);
    show();
    if (scope.exists() && scope.role() == AccountRole::SubjectTeacher && scope.assignments().isEmpty())
        QTimer::singleShot(0, this, [] {
            ShowMsg(QStringLiteral("您还没有任课安排,暂时不能录入成绩,也看不到任何班级的成绩。\r\n"
                                   "请联系管理员为您安排任课的班级和科目。"),
                MsgStyle::Information);
        });
}

void MainWindow::applyAccount(const AccountScope& scope)
{
    m_menuScope = scope;
    setWindowTitle(QStringLiteral("成绩管理系统 — %1").arg(scope.shownName()));
    // The bar's own entries: its overflow menu holds them again when the frame is narrow.
    for (QAction* entry : menuBar()->actions()) {
        QMenu* menu = entry->menu();
        if (!menu || menu == m_windowMenu)
            continue;
        bool any = false;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue; // the menu drops the separators left at its ends or doubled
            const bool shown = MenuRights::allows(scope, action->objectName());
            action->setVisible(shown);
            any = any || shown;
        }
        menu->menuAction()->setVisible(any);
    }
}

bool MainWindow::accountStillAllows(const QString& item)
{
    if (!m_menuScope)
        return true;
    const AccountScope now = currentScope();
    const QStringList items = menuItemNames();
    if (now.exists() != m_menuScope->exists() || now.role() != m_menuScope->role()
        || MenuRights::allowed(now, items) != MenuRights::allowed(*m_menuScope, items)) {
        const AccountScope before = *m_menuScope;
        applyAccount(now);
        ShowMsg(changedAccountMessage(before, now), MsgStyle::Information);
    }
    return MenuRights::allows(now, item);
}

void MainWindow::runMenuItem(const QString& item, const std::function<void()>& command)
{
    guarded([&] {
        if (accountStillAllows(item))
            command();
    });
}

void MainWindow::changeOwnPassword()
{
    const QString account = gUserName;
    const auto currentIsRight = [account](const QString& current, const QString&) {
        try {
            return Accounts::passwordMatches(gCurrentDb.get(), account, current) ? QString()
                                                                                 : QStringLiteral("原密码不正确!");
        } catch (const DbError& e) {
            return e.description();
        }
    };
    const std::optional<QString> password = NewPasswordDialog::ask(this, QStringLiteral("修改密码"),
        QStringLiteral("修改账号“%1”的密码:先输入原密码,再输入两次新密码。").arg(account), currentIsRight, true);
    if (!password)
        return;
    QString refusal;
    {
        DbTransaction tx(gCurrentDb.get());
        refusal = Accounts::changeOwnPassword(gCurrentDb.get(), account, *password);
        if (refusal.isEmpty())
            tx.commit();
    }
    ShowMsg(refusal.isEmpty() ? QStringLiteral("密码已修改,下次登录请使用新密码。") : refusal, MsgStyle::Information);
}

void MainWindow::refreshWindowList()
{
    const QList<QAction*> actions = m_windowMenu->actions();
    for (int i = m_fixedWindowItems; i < actions.size(); ++i) {
        m_windowMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    int number = 0;
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        QAction* a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_area->setActiveSubWindow(target);
        });
    }
}

void MainWindow::showChild(QWidget* form)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub) {
        sub = m_area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        sub->setWindowIcon(QApplication::windowIcon());
        // The child's own menu would claim Ctrl+W too and make the frame's command ambiguous.
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions())
                a->setShortcut(QKeySequence());
        ChildMnemonics::install(sub);
        fitToClientArea(form);
    }
    form->show();
    sub->show();
    m_area->setActiveSubWindow(sub);
    sub->raise();
}

void MainWindow::fitToClientArea(QWidget* form) const
{
    QWidget* frame
        = form->parentWidget() && qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
    frame->setGeometry(0, 0, m_area->viewport()->width(), m_area->viewport()->height());
}

void MainWindow::closeActiveWindow()
{
    if (QMdiSubWindow* active = m_area->activeSubWindow())
        active->close();
}

bool MainWindow::closeAllChildWindows()
{
    for (QWidget* form : loadedForms()) {
        if (form == this)
            continue;
        // A window that asks about unsaved work and is told to keep it stops the rest, so that
        // it is asked once.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()); sub && !sub->close())
            return false;
        if (!form->close())
            return false;
        form->hide();
        form->deleteLater();
    }
    m_area->closeAllSubWindows();
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (sub->isVisible())
            return false;
    return true;
}

void MainWindow::closeOtherWindows()
{
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (!active)
        return;
    QWidget* activeForm = active->widget();
    for (QWidget* form : loadedForms()) {
        if (form == this || form == activeForm || form == active)
            continue;
        form->hide();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            sub->close();
        form->close();
        form->deleteLater(); // unloaded, also when it was only loaded and hidden
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!closeAllChildWindows()) {
        event->ignore();
        return;
    }
    stopDailyBackup();
    QMainWindow::closeEvent(event);
}

// Re-login and exit end the process at once: the child windows are closed first, so that one
// holding unsaved work (the entry grid) asks before it is lost.
void MainWindow::logInAgain()
{
    if (!closeAllChildWindows())
        return;
    stopDailyBackup();
    ClearGlobals();
    if (!gateway().startProcess(Platform::ownExecutable())) {
        ShowMsg(QStringLiteral("您必须发布软件后,才可以运行此功能!"), MsgStyle::Information);
        return;
    }
    gateway().endProcess(0);
}

void MainWindow::exitProgram()
{
    if (!closeAllChildWindows())
        return;
    stopDailyBackup();
    ClearGlobals();
    gateway().endProcess(0);
}

namespace {
// The banner, then where the settings file and the database are (beside the program or in the user's folders).
QString aboutText()
{
    ConnectionSettings s;
    s.server = ReadIni(QStringLiteral("SqlServer"));
    s.database = ReadIni(QStringLiteral("SqlDataBase"));
    QString database;
    if (s.isPostgres())
        database = QStringLiteral("数据库：PostgreSQL “%1” 上的数据库“%2”").arg(s.server, s.database);
    else if (!s.isEmbedded())
        database = QStringLiteral("数据库：SQL Server “%1” 上的数据库“%2”").arg(s.server, s.database);
    else
        try {
            database = QStringLiteral("数据库文件：%1").arg(s.embeddedPath());
        } catch (const DbError&) {
            database = QStringLiteral("数据库文件夹：%1").arg(AppPath());
        }
    return GetAppTitle() + QStringLiteral("\n\n设置文件：%1\n%2").arg(settingsFilePath(), database);
}
} // namespace

void MainWindow::showAbout() { ShowMsg(aboutText(), MsgStyle::Information); }
