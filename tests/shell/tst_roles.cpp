#include "data/Accounts.h"
#include "data/Database.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpeners.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The frame for each role: who is logged in in its title, the menu items the role may use and no
// others, and a role changed by an administrator elsewhere taking effect at the next action.
class TestRoles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedGateway> m_gw;
    QPointer<MainWindow> m_main;
    QStringList m_ran; // the items whose command ran

    const TeachingAssignment kMaths { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"),
        QStringLiteral("第一学期") };

    // The frame as the login opens it for 王老师 in the role given.
    void logInAs(AccountRole role, bool assigned, const QList<QPair<QString, QString>>& scope = {})
    {
        gUserName = QStringLiteral("王老师");
        TestAccounts::add(gCurrentDb.get(), gUserName, role,
            assigned ? QList<TeachingAssignment> { kMaths } : QList<TeachingAssignment> {}, scope);
        m_main = MainWindow::instance();
        m_main->openFor(currentScope());
    }
    QAction* item(const char* name) const { return m_main->findChild<QAction*>(QString::fromLatin1(name)); }
    QStringList shownItems() const
    {
        QStringList out;
        for (QAction* entry : m_main->menuBar()->actions()) {
            QMenu* menu = entry->menu();
            if (!menu || menu->objectName() == QLatin1String("mnuWindowTop") || !entry->isVisible())
                continue;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    out << a->objectName();
        }
        return out;
    }
    QStringList allItems() const
    {
        QStringList out;
        for (QAction* entry : m_main->menuBar()->actions())
            if (QMenu* menu = entry->menu(); menu && menu->objectName() != QLatin1String("mnuWindowTop"))
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        out << a->objectName();
        return out;
    }

private slots:
    void initTestCase()
    {
        // Commands that say they ran instead of opening their windows (registered before the frame
        // is made, which connects its items to them).
        for (const char* name : { "mnuScoreEntry", "mnuScoreHistory", "mnuDataBak" })
            registerMenuOpener(QString::fromLatin1(name), [this, name] { m_ran << QString::fromLatin1(name); });
    }

    void init()
    {
        m_gw = std::make_unique<ScriptedGateway>();
        m_env = std::make_unique<TestEnv>();
        m_env->prepare();
        m_env->exec({ "insert into 专业信息 (专业名称) values ('计算机')",
            "insert into 班级信息 (班级名称, 所属专业, 年级) values ('一班', '计算机', 2024)" });
        m_ran.clear();
    }

    void cleanup()
    {
        delete m_main;
        ClearGlobals();
        m_env.reset();
        m_gw.reset();
    }

    void menusOfTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<QStringList>("shown"); // empty: every item
        QTest::addColumn<QString>("title");
        const QStringList own = { "mnuChangePassword", "mnu_LoginAgain", "mnu_Exit" };
        const QStringList analysis = { "mnuSystemmaintenance", "mnuDataBak", "mnuCompare", "mnuTrend" };
        const QStringList entry = { "mnucjxxEdit", "mnucjxxManage", "mnuScoreEntry", "mnuScoreImport",
            "mnuScoreHistory", "mnuScoreStates" };
        QTest::newRow("管理员") << "管理员" << false << QStringList {} << "成绩管理系统 — 王老师（管理员）";
        QTest::newRow("教务: the lists read only, the history and the locks, no entry") << "教务" << false
                                                                                        << own
                + QStringList { "mnubjxxManage", "mnuxsxxManage", "mnucjxxManage", "mnuScoreHistory", "mnuScoreStates",
                      "mnukmxxManage", "mnuxqxxManage", "mnuksxxManage", "mnuzyxxManage" }
                + analysis << "成绩管理系统 — 王老师（教务）";
        QTest::newRow("年级组长 without assignments")
            << "年级组长/专业负责人" << false << own + analysis << "成绩管理系统 — 王老师（年级组长/专业负责人）";
        QTest::newRow("班主任 teaching a subject")
            << "班主任" << true << own + entry + analysis << "成绩管理系统 — 王老师（班主任）";
        QTest::newRow("任课教师") << "任课教师" << true << own + entry + analysis
                                  << "成绩管理系统 — 王老师（任课教师）";
        QTest::newRow("任课教师 without assignments")
            << "任课教师" << false << own + analysis << "成绩管理系统 — 王老师（任课教师）";
    }

    void menusOfTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, assigned);
        QFETCH(QStringList, shown);
        QFETCH(QString, title);
        const AccountRole r = AccountRoles::fromWord(role).value();
        const QList<QPair<QString, QString>> scope = r == AccountRole::ClassTeacher
            ? QList<QPair<QString, QString>> { { QStringLiteral("班级"), QStringLiteral("一班") } }
            : r == AccountRole::GradeLeader
            ? QList<QPair<QString, QString>> { { QStringLiteral("专业"), QStringLiteral("计算机") } }
            : QList<QPair<QString, QString>> {};
        logInAs(r, assigned, scope);
        QCOMPARE(m_main->windowTitle(), title);
        if (shown.isEmpty())
            shown = allItems();
        QStringList seen = shownItems();
        seen.sort();
        shown.sort();
        QCOMPARE(seen, shown);
        // A menu with nothing the role may use is not shown at all.
        for (const char* menu : { "mnuAdmin", "mnu2" })
            QCOMPARE(m_main->findChild<QMenu*>(QString::fromLatin1(menu))->menuAction()->isVisible(),
                r == AccountRole::Administrator || r == AccountRole::AcademicOffice);
        // Told once the frame shows where nothing is assigned to a teacher.
        const bool told = r == AccountRole::SubjectTeacher && !assigned;
        QTRY_COMPARE(m_gw->prompts().size(), told ? 1 : 0);
        if (told)
            QVERIFY(m_gw->prompts().first().startsWith(QStringLiteral("您还没有任课安排")));
    }

    // 王老师 is made 教务 and then deleted by an administrator while the frame is open: each next
    // action finds it out, says so, rebuilds the menus and runs only what the role still may.
    void roleChangedBetweenTwoActions()
    {
        logInAs(AccountRole::SubjectTeacher, true);
        item("mnuScoreEntry")->trigger();
        QCOMPARE(m_ran, QStringList { "mnuScoreEntry" });
        QCOMPARE(m_gw->prompts(), QStringList {});

        m_env->exec({ "update 管理员信息 set 角色 = '教务' where 管理员名称 = '王老师'" });
        item("mnuScoreEntry")->trigger(); // still on the menus built for a teacher
        QCOMPARE(m_ran, QStringList { "mnuScoreEntry" });
        QCOMPARE(m_gw->prompts(), QStringList { "管理员已将您的角色改为“教务”,菜单已按新的角色更新。" });
        QVERIFY(!item("mnuScoreEntry")->isVisible());
        QVERIFY(item("mnukmxxManage")->isVisible());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("成绩管理系统 — 王老师（教务）"));
        item("mnuScoreHistory")->trigger(); // nothing changed since: no message
        QCOMPARE(m_ran, (QStringList { "mnuScoreEntry", "mnuScoreHistory" }));
        QCOMPARE(m_gw->prompts().size(), 1);

        m_env->exec({ "delete from 管理员信息 where 管理员名称 = '王老师'" });
        item("mnuDataBak")->trigger();
        QCOMPARE(m_ran, (QStringList { "mnuScoreEntry", "mnuScoreHistory" }));
        QCOMPARE(m_gw->prompts().last(), QStringLiteral("您的账号“王老师”已被删除或改名,只能重新登录或退出。"));
        QCOMPARE(shownItems(), (QStringList { "mnu_LoginAgain", "mnu_Exit" }));
    }

    // 修改密码, for every role: the current password first (a wrong one is asked again), then the new
    // one twice.
    void ownPasswordChanged()
    {
        logInAs(AccountRole::SubjectTeacher, true);
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNewPassword"));
            const auto fill = [&](const char* current, const char* password) {
                dialog->findChild<QLineEdit*>(QStringLiteral("txtOldPassword"))->setText(QString::fromUtf8(current));
                for (const char* box : { "txtNewPassword", "txtConfirmPassword" })
                    dialog->findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QString::fromUtf8(password));
                dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            };
            fill("wrong", "mine3");
            seen = m_gw->prompts();
            QVERIFY(dialog->isVisible());
            fill("pw", "mine3");
        });
        item("mnuChangePassword")->trigger();
        QCOMPARE(seen, QStringList { "原密码不正确!" });
        QCOMPARE(m_gw->prompts().last(), QStringLiteral("密码已修改,下次登录请使用新密码。"));
        QVERIFY(Accounts::passwordMatches(gCurrentDb.get(), QStringLiteral("王老师"), QStringLiteral("mine3")));
        QVERIFY(!Accounts::mustChangePassword(gCurrentDb.get(), QStringLiteral("王老师")));
    }
};

QTEST_MAIN(TestRoles)
#include "tst_roles.moc"
