#include "data/DatabaseBackup.h"
#include "data/SettingsFile.h"
#include "shell/DatabaseBackupCommands.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/QueryValue.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

int majors() { return QueryValue(QStringLiteral("Select Count(*) From 专业信息")).toInt(); }

QStringList backups(const TestEnv& env)
{
    return QDir(env.folder() + QStringLiteral("/backup")).entryList(QDir::Files);
}

} // namespace

// 系统设置's backup and restore items on the program's own connection, and the day's automatic backup at login.
class TestBackupCommands : public QObject
{
    Q_OBJECT

    QPointer<MainWindow> m_main;

    QAction* item(const char* name) { return m_main->findChild<QAction*>(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_main = MainWindow::instance();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void cleanup()
    {
        delete m_main;
        ClearGlobals();
    }

    void backupThenRestoreReconnects()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        env.exec({ QStringLiteral("Insert Into 专业信息 (专业名称) Values ('数学')") });

        item("mnuBackupDb")->trigger();
        QCOMPARE(backups(env).size(), 1);
        const QString backup = env.folder() + QStringLiteral("/backup/") + backups(env).first();
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY2(gw.messages[0].prompt.contains(QDir::toNativeSeparators(backup)), qPrintable(gw.messages[0].prompt));
        QCOMPARE(DatabaseBackup::integrityProblems(backup), QString());

        env.exec({ QStringLiteral("Insert Into 专业信息 (专业名称) Values ('物理')") });
        auto* open = m_main->findChild<QMdiArea*>()->addSubWindow(new QWidget);
        open->show();
        gw.clear();
        gw.answerFiles({ backup });
        gw.answerMessages({ 6 }); // Yes, replace
        item("mnuRestoreDb")->trigger();

        QCOMPARE(gw.fileRequests.size(), 1);
        QCOMPARE(gw.fileRequests[0].folder, DatabaseBackup::folderFor(env.databaseFile()));
        QCOMPARE(gw.messages.size(), 2);
        QCOMPARE(gw.messages[0].style, 36);
        QVERIFY2(gw.messages[1].prompt.startsWith(QStringLiteral("数据库已从")), qPrintable(gw.messages[1].prompt));
        QTRY_VERIFY(m_main->findChild<QMdiArea*>()->subWindowList().isEmpty()); // open windows closed
        QVERIFY(gCurrentDb->isOpen());
        QCOMPARE(majors(), 1); // the restored database, through the reconnected database object
        const QStringList kept = backups(env).filter(QStringLiteral("-before-restore.db"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(gw.messages[1].prompt.contains(kept[0]));
        {
            QSqlDatabase keptDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kept"));
            keptDb.setDatabaseName(env.folder() + QStringLiteral("/backup/") + kept[0]);
            QVERIFY(keptDb.open());
            QSqlQuery q(QStringLiteral("Select Count(*) From 专业信息"), keptDb);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2); // the replaced database, as it was
        }
        QSqlDatabase::removeDatabase(QStringLiteral("kept"));
    }

    void restoreRefusesAnotherProgramsFile()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        const QString foreign = env.folder() + QStringLiteral("/orders.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(foreign);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE orders (id INTEGER)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        gw.answerFiles({ foreign });
        item("mnuRestoreDb")->trigger();
        QCOMPARE(gw.messages.size(), 1); // the refusal, no question
        QVERIFY2(gw.messages[0].prompt.contains(QStringLiteral("不是本程序的成绩数据库")),
            qPrintable(gw.messages[0].prompt));
        QVERIFY(backups(env).isEmpty());
        QVERIFY(gCurrentDb->isOpen());

        gw.clear(); // a cancelled file dialog does nothing
        item("mnuRestoreDb")->trigger();
        QCOMPARE(gw.fileRequests.size(), 1);
        QVERIFY(gw.messages.isEmpty());
    }

    // The question before a restore names what the file holds beyond the program's own objects.
    void restoreNamesWhatItLeavesOut()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        item("mnuBackupDb")->trigger();
        const QString backup = env.folder() + QStringLiteral("/backup/") + backups(env).first();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crafted"));
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON 成绩信息 BEGIN DELETE FROM 学生信息; END")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crafted"));
        gw.clear();
        gw.answerFiles({ backup });
        gw.answerMessages({ 6 }); // Yes, replace
        item("mnuRestoreDb")->trigger();
        QCOMPARE(gw.messages.size(), 2);
        QVERIFY2(gw.messages[0].prompt.contains(QStringLiteral("不会恢复：\r\n触发器“wipe”")),
            qPrintable(gw.messages[0].prompt));
        QVERIFY2(gw.messages[1].prompt.startsWith(QStringLiteral("数据库已从")), qPrintable(gw.messages[1].prompt));
        QCOMPARE(QueryValue(QStringLiteral("Select Count(*) From sqlite_master Where type = 'trigger'")).toInt(), 0);
    }

    // A server database is left to the server's own backup (here SQLite behind ODBC stands in for one).
    void serverDatabaseIsLeftToTheServer()
    {
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("odbc-test"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        WriteIni(QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
        QVERIFY(gCurrentDb->isOpen());
        item("mnuBackupDb")->trigger();
        item("mnuRestoreDb")->trigger();
        QCOMPARE(gw.messages.size(), 2);
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("BACKUP DATABASE")));
        QVERIFY(gw.messages[1].prompt.contains(QStringLiteral("RESTORE DATABASE")));
        QVERIFY(gw.fileRequests.isEmpty());
        QVERIFY(!QDir(env.folder() + QStringLiteral("/backup")).exists());
    }

    void firstLoginOfTheDayTakesTheAutomaticBackup()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        for (int login = 0; login < 2; ++login) {
            QPointer<LoginWindow> w = new LoginWindow;
            w->show();
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            QCOMPARE(gUserName, QStringLiteral("admin"));
            waitForDailyBackup(); // copied in the background once the main window shows
            delete w;
        }
        QTest::qWait(0); // the end of the copy is reported on the next turn of the event loop
        const QStringList taken = backups(env);
        QCOMPARE(taken.size(), 1);
        QVERIFY2(taken[0].startsWith(QDate::currentDate().toString(QStringLiteral("'DataResult-'yyyyMMdd-")))
                && taken[0].endsWith(QStringLiteral("-auto.db")),
            qPrintable(taken[0]));
        QVERIFY(gw.messages.isEmpty());
    }

    // An automatic backup dated in the future (a clock once ahead) is named at the day's backup,
    // which is kept.
    void futureBackupIsNamedAtLogin()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        QVERIFY(QDir().mkpath(env.folder() + QStringLiteral("/backup")));
        const QString future = QStringLiteral("DataResult-20990101-080000-auto.db");
        QVERIFY(QFile::copy(env.databaseFile(), env.folder() + QStringLiteral("/backup/") + future));
        QPointer<LoginWindow> w = new LoginWindow;
        w->show();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        waitForDailyBackup();
        QTRY_COMPARE(gw.messages.size(), 1); // told once the copy in the background has ended
        delete w;
        const QStringList taken
            = backups(env).filter(QDate::currentDate().toString(QStringLiteral("'DataResult-'yyyyMMdd-")));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY2(
            gw.messages[0].prompt.contains(QStringLiteral("日期晚于现在")) && gw.messages[0].prompt.contains(future),
            qPrintable(gw.messages[0].prompt));
        QVERIFY(backups(env).contains(future));
    }

    // A copy that cannot be made is reported once it has ended; the program goes on.
    void failedAutomaticBackupIsReported()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        QFile blocker(env.folder() + QStringLiteral("/backup")); // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QPointer<LoginWindow> w = new LoginWindow;
        w->show();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(MainWindow::instance()->isVisible());
        waitForDailyBackup();
        QTRY_COMPARE(gw.messages.size(), 1);
        QVERIFY2(gw.messages[0].prompt.startsWith(QStringLiteral("今天的自动备份没有完成：")),
            qPrintable(gw.messages[0].prompt));
        QVERIFY(gCurrentDb->isOpen());
        delete w;
        delete MainWindow::instance();
    }
};

QTEST_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"
