#include "analysis/AnalysisWindows.h"
#include "data/SettingsFile.h"
#include "maintenance/DataCombo.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "support/LayoutChecks.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

// A school's first day, through the real windows: log in on a new embedded database, enter
// the reference data and two scores from the menus, list them, and run the statistics.
class TestWalkthrough : public QObject
{
    Q_OBJECT

    QAction* menuItem(const char* name)
    {
        return MainWindow::instance()->findChild<QAction*>(QString::fromLatin1(name));
    }

    // Triggers a menu item whose window is modal, and fills and presses it from inside its event loop.
    bool inModal(const char* item, const std::function<void(QWidget*)>& act)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            act(dialog);
            ran = true;
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        menuItem(item)->trigger();
        return ran;
    }

    static void fill(QWidget* form, const char* name, const QString& text)
    {
        QWidget* control = form->findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(control, name);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        else
            control->setProperty("Text", text);
    }

    static void press(QWidget* form, const char* name)
    {
        auto* button = form->findChild<QAbstractButton*>(QString::fromUtf8(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Adds one record through a kind's add item; the continue question is answered No.
    void add(ScriptedGateway& gw, const char* item, const QList<std::pair<const char*, QString>>& values)
    {
        gw.answerMessages({ 7 });
        QVERIFY(inModal(item, [&](QWidget* w) {
            for (const auto& [name, text] : values)
                fill(w, name, text);
            press(w, "cmdAddNew");
        }));
        QCOMPARE(gw.messages.last().prompt, QStringLiteral("新增记录成功,是否继续新增?"));
    }

private slots:
    void initTestCase()
    {
        registerMaintenanceWindows();
        registerAnalysisWindows();
    }

    // Marks in the settings that make no sense are told once, over the frame, when the program starts.
    void senselessMarksAreToldAtStart()
    {
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("PassMark"), QStringLiteral("-10"));
        auto* login = new LoginWindow;
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QTRY_COMPARE(gw.messages.size(), 1);
        QVERIFY(MainWindow::instance()->isVisible());
        QCOMPARE(gw.messages[0].style, 64);
        QCOMPARE(gw.messages[0].prompt,
            QStringLiteral("设置文件中的成绩线设置无效：\r\nPassMark“-10”小于0。\r\n"
                           "统计时使用：及格线为满分的60%，优秀线为满分的85%。"));
        QTest::qWait(50);
        QCOMPARE(gw.messages.size(), 1);
        delete MainWindow::instance();
        ClearGlobals();
    }

    void firstDay()
    {
        TestEnv env;
        ScriptedGateway gw;

        auto* login = new LoginWindow;
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(gw.inputs.size(), 4); // first start: the four connection prompts, defaults accepted
        QTRY_VERIFY(MainWindow::instance()->isVisible());
        for (QAction* a : MainWindow::instance()->findChildren<QAction*>())
            QVERIFY2(a->isEnabled() || a->isSeparator(), qPrintable(a->objectName()));

        add(gw, "mnuzyxxEdit", { { "Text2", QStringLiteral("计算机应用") } });
        add(gw, "mnubjxxEdit",
            { { "Text2", QStringLiteral("计算机2401班") }, { "Text3", QStringLiteral("计算机应用") } });
        add(gw, "mnuxsxxEdit",
            { { "Text2", QStringLiteral("2410101") }, { "Text3", QStringLiteral("林娟") },
                { "Text4", QStringLiteral("计算机2401班") } });
        add(gw, "mnuxsxxEdit",
            { { "Text2", QStringLiteral("2410102") }, { "Text3", QStringLiteral("孙雪") },
                { "Text4", QStringLiteral("计算机2401班") } });
        add(gw, "mnukmxxEdit", { { "Text2", QStringLiteral("数学") } });
        add(gw, "mnuxqxxEdit", { { "Text2", QStringLiteral("第一学期") } });
        const QString term = QStringLiteral("第一学期"), subject = QStringLiteral("数学");
        add(gw, "mnucjxxEdit",
            { { "Text2", QStringLiteral("2410101") }, { "Text3", subject }, { "Text4", term },
                { "Text5", QStringLiteral("59") } });
        add(gw, "mnucjxxEdit",
            { { "Text2", QStringLiteral("2410102") }, { "Text3", subject }, { "Text4", term },
                { "Text5", QStringLiteral("90.5") } });

        // The score list shows both rows in a child window of the frame.
        menuItem("mnucjxxManage")->trigger();
        QMdiSubWindow* child = MainWindow::instance()->mdiArea()->activeSubWindow();
        QVERIFY(child);
        QCOMPARE(child->windowTitle(), QStringLiteral("成绩信息管理"));
        auto* grid = child->findChild<QTableView*>();
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 2);

        // Each list window, opened in the frame at the size it starts with, shows its whole tool
        // row (打印预览 too) inside its child window.
        for (const char* item : { "mnu_UserSetting", "mnubjxxManage", "mnuxsxxManage", "mnucjxxManage", "mnukmxxManage",
                 "mnuxqxxManage", "mnuzyxxManage" }) {
            menuItem(item)->trigger();
            QWidget* form = MainWindow::instance()->mdiArea()->activeSubWindow()->widget();
            QCOMPARE(controlsOutsideTheirParent(form), QStringList {});
        }

        // The statistics of the class for all subjects.
        QString report;
        QVERIFY(inModal("mnuDataBak", [&](QWidget* w) {
            fill(w, "班级", QStringLiteral("计算机2401班"));
            fill(w, "学期信息", term);
            QTest::mouseClick(w->findChild<QRadioButton*>(QStringLiteral("Option2")), Qt::LeftButton);
            press(w, "Command2");
            report = w->findChild<QWidget*>(QStringLiteral("Text1"))->property("Text").toString();
        }));
        const QStringList lines = report.split(QStringLiteral("\r\n"));
        QVERIFY2(lines.size() == 9, qPrintable(report)); // the figures and that they are not locked yet
        QCOMPARE(lines[0], QStringLiteral("总成绩:"));
        // 59 + 90.5 = 149.5 kept whole with its half point, the average of it 74.75.
        QCOMPARE(lines[2], QStringLiteral(" 总人数: 2 总分数: 149.5 平均分:74.75"));
        QCOMPARE(lines[3], QStringLiteral("0-59 人数:1  占: 50.00%"));
        QCOMPARE(lines[7], QStringLiteral("90-100 人数:1  占: 50.00%"));

        // Every modal window of the menus stands above the frame as its dialog, centred on it:
        // the window manager keeps it there, and it never opens apart in the middle of the screen.
        for (const char* item : { "mnuSystemmaintenance", "mnuDataBak", "mnuCompare", "mnuTrend", "mnukmxxEdit" }) {
            QVERIFY(inModal(item, [&](QWidget* w) {
                QVERIFY2(w->windowHandle(), item);
                QCOMPARE(w->windowHandle()->transientParent(), MainWindow::instance()->windowHandle());
            }));
        }

        menuItem("mnu_Exit")->trigger();
        QCOMPARE(gw.endRequests, QList<int> { 0 });
        QVERIFY(!gCurrentDb.exists());
        delete MainWindow::instance();
    }
};

QTEST_MAIN(TestWalkthrough)
#include "tst_walkthrough.moc"
