#include "data/Accounts.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

#include <memory>

// The accounts' one write routine on the embedded database and through ODBC: roles, scopes, the last
// administrator kept, the rows naming an account carried or removed with it, passwords to be changed.
// Read back with queries of the tests' own.
class TestAccountsWrite : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedGateway> m_gw;

    // admin (the first administrator), 王老师 teaching 计算机2401班 数学, 李组长 leading the major 计算机,
    // and a batch admin entered on 王老师's behalf.
    void openSchool(const QString& backend)
    {
        m_gw = std::make_unique<ScriptedGateway>();
        m_env = std::make_unique<TestEnv>();
        if (backend == QLatin1String("odbc"))
            m_env->prepareOdbcSqlite();
        else
            m_env->prepare();
        m_env->exec({ "insert into 专业信息 (专业名称) values ('计算机')",
            "insert into 班级信息 (班级名称, 所属专业, 年级) values ('计算机2401班', '计算机', 2024)",
            "insert into 班级信息 (班级名称, 所属专业, 年级) values ('一班', '计算机', 2023)",
            "insert into 学期信息 (学期名称) values ('第一学期')",
            "insert into 成绩修改代录 (批次编号, 任课教师) values (7, '王老师')" });
        Database& db = gCurrentDb.get();
        TestAccounts::add(db, QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("计算机2401班"), QStringLiteral("数学"),
                QStringLiteral("第一学期") } });
        TestAccounts::add(db, QStringLiteral("李组长"), AccountRole::GradeLeader, {},
            { { QStringLiteral("专业"), QStringLiteral("计算机") } });
    }

    static qint64 idOf(const QString& name)
    {
        return QueryValue(QStringLiteral("select ID from 管理员信息 where 管理员名称 = '%1'").arg(name)).toLongLong();
    }

    static QString roles()
    {
        return queryRows(
            QStringLiteral("select 管理员名称, coalesce(角色, '管理员') from 管理员信息 order by 管理员名称"));
    }

    // Runs the routine in a transaction of its own, committed when it wrote.
    template <typename Write> static QString inTransaction(Write write)
    {
        DbTransaction tx(gCurrentDb.get());
        const QString refusal = write(gCurrentDb.get());
        if (refusal.isEmpty())
            tx.commit();
        return refusal;
    }

    static void addBackends() { QTest::addColumn<QString>("backend"); }

private slots:
    void cleanup()
    {
        m_env.reset();
        m_gw.reset();
        ClearGlobals();
    }

    // A role change or delete of the rows below; the accounts' roles afterwards.
    void lastAdministratorKept_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("action"); // a role's word, or "delete"
        QTest::addColumn<QString>("refusal"); // a part of it; empty: written
        QTest::addColumn<QString>("roles");
        const QString before = "admin,管理员|李组长,年级组长/专业负责人|王老师,任课教师";
        const QString secondAdmin = "insert into 管理员信息 (管理员名称, 密码, 角色) values ('张主任', '', '管理员')";
        // An account from before the roles has none, and is an administrator.
        const QString earlierAdmin = "insert into 管理员信息 (管理员名称, 密码) values ('张主任', '')";
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromLatin1(backend);
            QTest::addRow("%s: the only administrator made 教务", backend) << b << QStringList {} << "admin"
                                                                           << "admin"
                                                                           << "教务"
                                                                           << "最后一个管理员" << before;
            QTest::addRow("%s: one of two made 教务", backend)
                << b << QStringList { secondAdmin } << "admin"
                << "张主任"
                << "教务"
                << ""
                << "admin,管理员|张主任,教务|李组长,年级组长/专业负责人|王老师,任课教师";
            QTest::addRow("%s: an account without a role counts", backend)
                << b << QStringList { earlierAdmin } << "admin"
                << "admin"
                << "任课教师"
                << ""
                << "admin,任课教师|张主任,管理员|李组长,年级组长/专业负责人|王老师,任课教师";
            QTest::addRow("%s: the other administrator deleted", backend) << b << QStringList { secondAdmin } << "admin"
                                                                          << "张主任"
                                                                          << "delete"
                                                                          << "" << before;
            QTest::addRow("%s: the logged-in account deleted", backend)
                << b << QStringList { secondAdmin } << "admin"
                << "admin"
                << "delete"
                << "不能删除当前登录的账号"
                << "admin,管理员|张主任,管理员|李组长,年级组长/专业负责人|王老师,任课教师";
            QTest::addRow("%s: a teacher changes an account", backend) << b << QStringList {} << "王老师"
                                                                       << "王老师"
                                                                       << "管理员"
                                                                       << "只有管理员" << before;
            QTest::addRow("%s: a teacher deletes one", backend) << b << QStringList {} << "王老师"
                                                                << "李组长"
                                                                << "delete"
                                                                << "只有管理员" << before;
        }
    }

    void lastAdministratorKept()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, setup);
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, roles);
        openSchool(backend);
        m_env->exec(setup);
        const qint64 id = idOf(target);
        const QString given = inTransaction([&](Database& db) {
            if (action == QLatin1String("delete"))
                return Accounts::remove(db, id, actor);
            AccountRecord a;
            a.id = id;
            a.name = target;
            a.role = AccountRoles::fromWord(action).value();
            return Accounts::write(db, a, actor);
        });
        if (refusal.isEmpty())
            QCOMPARE(given, QString());
        else
            QVERIFY2(given.contains(refusal), qPrintable(given));
        QCOMPARE(TestAccountsWrite::roles(), roles);
    }

    // A rename carries the scope, the teaching assignments and the batches entered for the account; a
    // delete takes the scope and the assignments and keeps the batches' record.
    void namingRowsFollowTheAccount_data()
    {
        addBackends();
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }

    void namingRowsFollowTheAccount()
    {
        QFETCH(QString, backend);
        openSchool(backend);
        const auto naming = [] {
            return queryRows(QStringLiteral("select 账号, 范围值 from 账号范围 order by 账号")) + u'#'
                + queryRows(QStringLiteral("select 教师, 班级名称 from 任课安排 order by 教师")) + u'#'
                + queryRows(QStringLiteral("select 任课教师 from 成绩修改代录"));
        };
        AccountRecord teacher;
        teacher.id = idOf(QStringLiteral("王老师"));
        teacher.name = QStringLiteral("王芳");
        teacher.role = AccountRole::ClassTeacher;
        teacher.scope = { { QStringLiteral("班级"), QStringLiteral("一班") } };
        QCOMPARE(inTransaction([&](Database& db) { return Accounts::write(db, teacher, QStringLiteral("admin")); }),
            QString());
        QCOMPARE(naming(), QStringLiteral("李组长,计算机|王芳,一班#王芳,计算机2401班#王芳"));
        const AccountScope scope = AccountScope::read(gCurrentDb.get(), QStringLiteral("王芳"));
        QCOMPARE(scope.classes(), QStringList { QStringLiteral("一班") });
        QCOMPARE(scope.assignments().size(), 1);

        QCOMPARE(inTransaction([&](Database& db) { return Accounts::remove(db, teacher.id, QStringLiteral("admin")); }),
            QString());
        QCOMPARE(naming(), QStringLiteral("李组长,计算机##王芳"));
        QCOMPARE(roles(), QStringLiteral("admin,管理员|李组长,年级组长/专业负责人"));
    }

    // What a role's scope may hold; rows of a kind the role does not use are not stored, a row given
    // twice is stored once.
    void scopeChecked_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rows"); // 范围类别:范围值
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        QTest::newRow("班主任 without a class") << "班主任" << QStringList {} << "至少选择一个班级"
                                                << "专业,计算机";
        QTest::newRow("a class that does not exist") << "班主任" << QStringList { "班级:九班" } << "班级“九班”不存在"
                                                     << "专业,计算机";
        QTest::newRow("a major that does not exist")
            << "年级组长/专业负责人" << QStringList { "专业:化学" } << "专业“化学”不存在"
            << "专业,计算机";
        QTest::newRow("a grade that is no year")
            << "年级组长/专业负责人" << QStringList { "年级:高一" } << "不是入学年份"
            << "专业,计算机";
        QTest::newRow("a major and a grade, a class dropped, one twice")
            << "年级组长/专业负责人" << QStringList { "年级:2024", "班级:一班", "专业:计算机", "年级:2024" } << ""
            << "年级,2024|专业,计算机";
        QTest::newRow("教务 keeps no rows") << "教务" << QStringList { "专业:计算机" } << ""
                                            << "";
    }

    void scopeChecked()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rows);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        openSchool(QStringLiteral("embedded"));
        AccountRecord a;
        a.id = idOf(QStringLiteral("李组长"));
        a.name = QStringLiteral("李组长");
        a.role = AccountRoles::fromWord(role).value();
        for (const QString& r : std::as_const(rows))
            a.scope << ScopeRow { r.section(u':', 0, 0), r.section(u':', 1) };
        const QString given
            = inTransaction([&](Database& db) { return Accounts::write(db, a, QStringLiteral("admin")); });
        if (refusal.isEmpty())
            QCOMPARE(given, QString());
        else
            QVERIFY2(given.contains(refusal), qPrintable(given));
        QCOMPARE(queryRows(QStringLiteral("select 范围类别, 范围值 from 账号范围 where 账号 = '李组长' order by ID")),
            stored);
    }

    // A password someone else set is changed at the owner's next login; the owner's own is not, and
    // the owner's new one must differ from the stored one.
    void passwordsToChange()
    {
        openSchool(QStringLiteral("embedded"));
        Database& db = gCurrentDb.get();
        const auto mustChange
            = [&](const char* name) { return Accounts::mustChangePassword(db, QString::fromUtf8(name)); };
        AccountRecord added;
        added.name = QStringLiteral("赵老师");
        added.password = QStringLiteral("first");
        QCOMPARE(
            inTransaction([&](Database& d) { return Accounts::write(d, added, QStringLiteral("admin")); }), QString());
        QVERIFY(mustChange("赵老师"));
        QVERIFY(!mustChange("王老师"));

        QCOMPARE(inTransaction([](Database& d) {
            return Accounts::resetPassword(
                d, QStringLiteral("王老师"), QStringLiteral("reset1"), QStringLiteral("李组长"));
        }),
            QStringLiteral("只有管理员可以重置其他账号的密码!"));
        QVERIFY(!mustChange("王老师"));
        QCOMPARE(inTransaction([](Database& d) {
            return Accounts::resetPassword(
                d, QStringLiteral("王老师"), QStringLiteral("reset1"), QStringLiteral("admin"));
        }),
            QString());
        QVERIFY(mustChange("王老师"));
        const QString hash
            = Value::text(QueryValue(QStringLiteral("select 密码 from 管理员信息 where 管理员名称 = '王老师'")));
        QVERIFY(PasswordHash::matches(hash, QStringLiteral("reset1")));

        QCOMPARE(inTransaction([](Database& d) {
            return Accounts::changeOwnPassword(d, QStringLiteral("王老师"), QStringLiteral("reset1"));
        }),
            QStringLiteral("新密码不能与原密码相同,请另选一个密码!"));
        QVERIFY(mustChange("王老师"));
        QCOMPARE(inTransaction([](Database& d) {
            return Accounts::changeOwnPassword(d, QStringLiteral("王老师"), QStringLiteral("mine"));
        }),
            QString());
        QVERIFY(!mustChange("王老师"));

        // The administrator's own password, typed in the account window, is not asked again.
        AccountRecord own;
        own.id = idOf(QStringLiteral("admin"));
        own.name = QStringLiteral("admin");
        own.role = AccountRole::Administrator;
        own.password = QStringLiteral("newadmin");
        QCOMPARE(
            inTransaction([&](Database& d) { return Accounts::write(d, own, QStringLiteral("admin")); }), QString());
        QVERIFY(!mustChange("admin"));
    }
};

QTEST_MAIN(TestAccountsWrite)
#include "tst_accounts.moc"
