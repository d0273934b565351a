#include "data/SettingsFile.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Platform.h"
#include "shell/WindowOpeners.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// The main window: its menu tree, window management, re-login, exit and about.
class TestMainWindow : public QObject
{
    Q_OBJECT

    QPointer<MainWindow> m_main;

    static QWidget* childForm(const QString& title)
    {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(title);
        registerForm(w);
        return w;
    }

    QAction* action(const QString& name) { return m_main->findChild<QAction*>(name); }

    static QStringList describe(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator()
                    ? QStringLiteral("-")
                    : a->text() + (a->shortcut().isEmpty() ? QString() : u'\t' + a->shortcut().toString()));
        return out;
    }

private slots:
    void init()
    {
        static bool registered = false;
        if (!registered) {
            // One opener, so that an item with a window shows as enabled and opens it.
            registerMenuOpener(QStringLiteral("mnubjxxManage"),
                [] { MainWindow::instance()->showChild(childForm(QStringLiteral("班级信息管理"))); });
            registered = true;
        }
        m_main = MainWindow::instance();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }

    void cleanup()
    {
        delete m_main;
        for (QWidget* w : loadedForms())
            delete w;
        ClearGlobals();
    }

    void menuTree()
    {
        QStringList top;
        for (QAction* a : m_main->menuBar()->actions())
            top << a->text();
        QCOMPARE(top,
            QStringList(
                { "系统设置(&F)", "学生信息(&A)", "成绩管理", "基础信息", "查询分析(&P)", "窗口(&W)", "关于" }));
        const QList<QPair<QString, QStringList>> menus = {
            { "mnu_SysTem",
                { "用户管理(&U)", "任课安排添加", "任课安排管理", "导入任课安排", "-", "修改密码", "重新登陆(&R)", "-",
                    "等级与成绩标记设置", "成绩发布设置", "学年结转", "-", "备份数据库", "恢复数据库", "-",
                    "退出系统(&X)" } },
            { "mnuAdmin", { "班级信息添加", "班级信息管理", "-", "学生信息添加", "学生信息管理", "导入学生" } },
            { "mnu1",
                { "成绩信息添加", "成绩信息管理", "成绩批量录入", "导入成绩", "-", "成绩修改记录", "成绩提交与锁定" } },
            { "mnu2",
                { "科目信息添加", "科目信息管理", "-", "学期信息添加", "学期信息管理", "考试信息添加", "考试信息管理",
                    "-", "专业信息添加", "专业信息管理" } },
            { "mnu6", { "基础查询", "统计分析", "班级对比", "成绩趋势" } },
            { "mnuWindowTop", { "-", "关闭当前窗体\tCtrl+W", "关闭其它窗体\tCtrl+O" } },
        };
        for (const auto& [name, items] : menus) {
            auto* menu = m_main->findChild<QMenu*>(name);
            QVERIFY2(menu, qPrintable(name));
            QCOMPARE(describe(menu), items);
        }
        QVERIFY(!m_main->findChild<QMenu*>(QStringLiteral("mnuWindowTop"))->separatorsCollapsible());
        QVERIFY(action("mnubjxxManage")->isEnabled());
        QVERIFY(!action("mnuzyxxManage")->isEnabled()); // no window behind it in this build
        QVERIFY(action("mnu_About")->menu() == nullptr);
        QCOMPARE(m_main->mdiArea()->background().color(), QColor(128, 128, 128));
    }

    // The window menu's leading separator shows as a line of its own, clear of the menu's frame.
    void windowMenuSeparatorIsDrawn()
    {
        auto* menu = m_main->findChild<QMenu*>(QStringLiteral("mnuWindowTop"));
        QMenuBar* bar = m_main->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab().toImage();
        const QRect row = menu->actionGeometry(menu->actions().first());
        const QRect item = menu->actionGeometry(menu->actions().at(1));
        menu->hide();
        QVERIFY2(row.height() >= 5, qPrintable(QStringLiteral("a separator row %1 px high").arg(row.height())));
        // The menu's own background, left of the first command's text.
        const int background = qGray(image.pixel(item.left() + 2, item.center().y()));
        int strongest = 0; // pixels of one line inside the row that stand out from the background
        for (int y = row.top(); y <= row.bottom(); ++y) {
            int standing = 0;
            for (int x = row.left() + 3; x < row.right() - 3; ++x)
                standing += std::abs(qGray(image.pixel(x, y)) - background) >= 40;
            strongest = std::max(strongest, standing);
        }
        QVERIFY2(strongest >= row.width() / 2,
            qPrintable(QStringLiteral("%1 of %2 pixels drawn").arg(strongest).arg(row.width())));
    }

    void listWindowOpensOnceAndComesToFront()
    {
        ScriptedGateway gw;
        QWidget* other = childForm(QStringLiteral("其它"));
        m_main->showChild(other);
        action("mnubjxxManage")->trigger();
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
        QMdiSubWindow* cls = m_main->mdiArea()->activeSubWindow();
        QCOMPARE(cls->windowTitle(), QStringLiteral("班级信息管理"));
        QCOMPARE(cls->size(), m_main->mdiArea()->viewport()->size()); // fills the frame
        m_main->showChild(other);
        m_main->showChild(other);
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget(), other);

        // The window menu lists the open children after its own items, in the order they opened,
        // the active one checked; choosing an entry activates its window.
        auto* menu = m_main->findChild<QMenu*>(QStringLiteral("mnuWindowTop"));
        const auto entries = [&] {
            emit menu->aboutToShow();
            return menu->actions().mid(3);
        };
        const auto entryFor = [&](const QString& title) -> QAction* {
            for (QAction* a : entries())
                if (a->text().endsWith(u' ' + title))
                    return a;
            return nullptr;
        };
        QStringList listed;
        for (QAction* a : entries())
            listed << a->text().section(u' ', 1) + (a->isChecked() ? QStringLiteral(" ✓") : QString());
        QCOMPARE(listed, (QStringList { "其它 ✓", "班级信息管理" }));
        for (const QString& title : { QStringLiteral("班级信息管理"), QStringLiteral("其它") }) {
            QAction* entry = entryFor(title);
            QVERIFY2(entry, qPrintable(title));
            entry->trigger();
            QCOMPARE(m_main->mdiArea()->activeSubWindow()->windowTitle(), title);
            QVERIFY(entryFor(title)->isChecked());
        }
    }

    void closeActiveAndOthers()
    {
        ScriptedGateway gw;
        // With no child both commands do nothing.
        QTest::keyClick(m_main, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClick(m_main, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(m_main->isVisible());

        QPointer<QWidget> a = childForm(QStringLiteral("A")), b = childForm(QStringLiteral("B")),
                          c = childForm(QStringLiteral("C"));
        QPointer<QWidget> hidden = childForm(QStringLiteral("loaded, never shown"));
        m_main->showChild(a);
        m_main->showChild(b);
        m_main->showChild(c);
        QTest::keyClick(m_main, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(c.isNull());
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);

        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
        QTest::keyClick(m_main, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(b.isNull());
        QTRY_VERIFY(hidden.isNull());
        QVERIFY(!a.isNull() && a->isVisible());
        QVERIFY(m_main->isVisible());
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    }

    void aboutExitAndLoginAgain()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        gUserName = QStringLiteral("admin");
        action("mnu_About")->trigger();
        QCOMPARE(gw.messages.size(), 1);
        // The banner, then where the files are (here the test's folder).
        QCOMPARE(gw.messages[0].prompt,
            GetAppTitle()
                + QStringLiteral("\n\n设置文件：%1\n数据库文件：%2")
                      .arg(settingsFilePath(), AppPath() + "DataResult.db"));
        QCOMPARE(gw.messages[0].title, GetAppTitle());
        QCOMPARE(gw.messages[0].style, 64);

        // Re-login when the executable cannot be started: a message, and the program goes on.
        gw.startProcessResult = false;
        action("mnu_LoginAgain")->trigger();
        QCOMPARE(gw.messages.last().prompt, QStringLiteral("您必须发布软件后,才可以运行此功能!"));
        QVERIFY(gw.endRequests.isEmpty());
        QVERIFY(gUserName.isEmpty());
        QVERIFY(!gCurrentDb.exists());

        gw.startProcessResult = true;
        action("mnu_LoginAgain")->trigger();
        QCOMPARE(gw.startedProcesses.last(), Platform::ownExecutable());
        QCOMPARE(gw.endRequests, QList<int> { 0 });

        gUserName = QStringLiteral("x");
        gCurrentDb.get();
        action("mnu_Exit")->trigger();
        QCOMPARE(gw.endRequests, QList<int>({ 0, 0 }));
        QVERIFY(gUserName.isEmpty());
        QVERIFY(!gCurrentDb.exists());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
