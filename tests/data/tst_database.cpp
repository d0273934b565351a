#include "data/AdoType.h"
#include "data/BackgroundQuery.h"
#include "data/CredentialStore.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "shell/Platform.h"
#include "shell/QueryValue.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <latch>
#include <thread>

// The database object on the embedded database: creation with the first-run prompts,
// the failure trap, statements, result sets, the schema's rules.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // A database file on a network folder (NFS, SMB, sshfs) is opened for this computer alone
    // (no write-ahead log, no second reading connection) when the user says so, and not at all
    // otherwise; either way the settings stay.
    void aFileOnANetworkFolderOpensOnlyForThisComputer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("是: this computer alone") << int(MsgStyle::Yes);
        QTest::newRow("否: not opened") << int(MsgStyle::No);
    }
    void aFileOnANetworkFolderOpensOnlyForThisComputer()
    {
        QFETCH(int, answer);
        TestEnv env;
        ScriptedGateway gw;
        Platform::setNetworkFileSystemForTests(QStringLiteral("nfs4"));
        const auto back = qScopeGuard([] { Platform::setNetworkFileSystemForTests(QString()); });
        gw.answerMessages({ answer });
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        const bool open = gCurrentDb->isOpen();
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("网络文件夹上（nfs4）")));
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("数据库服务器")));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("sa"));
        if (answer == MsgStyle::No) {
            QVERIFY(!open);
            QVERIFY(!QFile::exists(env.databaseFile()));
            return;
        }
        QVERIFY(open);
        QCOMPARE(Value::text(QueryValue(QStringLiteral("PRAGMA journal_mode"))), QStringLiteral("delete"));
        QVERIFY(!QFile::exists(env.databaseFile() + QStringLiteral("-wal")));
        QVERIFY(!gCurrentDb->readInBackground(QStringLiteral("select * from 成绩信息")));
    }

    void firstRunPromptsAndCreatesDatabase()
    {
        TestEnv env;
        ScriptedGateway gw;
        QVERIFY(!QFile::exists(env.settingsFile()));
        QVERIFY(gCurrentDb->isOpen());

        QCOMPARE(gw.inputs.size(), 4);
        const QStringList prompts = { "请输入您的sqlserver登陆的用户名!", "请输入您的sqlserver登陆的密码!",
            "请输入您的sqlserver所在的机器名!", "请输入您的sqlserver数据库!" };
        const QStringList defaults = { "sa", "", "(local)", "DataResult" };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(gw.inputs[i].prompt, prompts[i]);
            QCOMPARE(gw.inputs[i].defaultText, defaults[i]);
            QCOMPARE(gw.inputs[i].title, QStringLiteral("成绩管理系统 Scorebook 1.0"));
        }
        QFile f(env.settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
            QStringLiteral(
                "[UserDefault]\r\nSqlUser=sa\r\nSqlPSW=\r\nSqlServer=(local)\r\nSqlDataBase=DataResult\r\n"));
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(QFile::exists(env.databaseFile()));
        // The database holds the password hashes: it and its log files are for the owner only.
        for (const char* suffix : { "", "-wal", "-shm" }) {
            const QFileInfo file(env.databaseFile() + QString::fromLatin1(suffix));
            QVERIFY2(file.exists(), qPrintable(file.fileName()));
            QCOMPARE(int(file.permissions()
                         & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                             | QFileDevice::WriteOther)),
                0);
        }

        // The initial administrator exists with a hashed password.
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [管理员信息]"));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->value(QStringLiteral("管理员名称")).toString(), QStringLiteral("admin"));
        QVERIFY(PasswordHash::isHash(rs->value(QStringLiteral("密码")).toString()));
        QVERIFY(PasswordHash::matches(rs->value(QStringLiteral("密码")).toString(), QStringLiteral("mosel")));

        // Settings now complete: a new object asks nothing.
        ClearGlobals();
        gw.inputs.clear();
        QVERIFY(gCurrentDb->isOpen());
        QVERIFY(gw.inputs.isEmpty());
    }

    void cancelledPromptsStillConnectAndAskAgain()
    {
        TestEnv env;
        ScriptedGateway gw;
        gw.answerInputs({ QString(), QString(), QString(), QString() });
        QVERIFY(gCurrentDb->isOpen()); // empty server is the embedded database
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        QCOMPARE(ReadIni(QStringLiteral("SqlServer")), QString());
        ClearGlobals();
        gCurrentDb.get();
        QCOMPARE(gw.inputs.size(), 8);
    }

    void failureTrapReportsAndForgetsUser()
    {
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlPSW"), QStringLiteral("secret"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("../outside"));
        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 1);
        QCOMPARE(gw.messages[0].style, 64);
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("../outside")));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        QCOMPARE(ReadIni(QStringLiteral("SqlPSW")), QStringLiteral("secret"));
        try {
            gCurrentDb->OpenRecordset(QStringLiteral("select 1"));
            QFAIL("a closed connection answered");
        } catch (const DbError& e) {
            QVERIFY(e.description().contains(QStringLiteral("没有打开")));
        }
    }

    // A start that fails on a full disk keeps the connection settings: the trap cannot forget the
    // user, so the file stays as it was (not emptied), and the message says so.
    void failureTrapOnAFullDiskKeepsTheSettings()
    {
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("../outside"));
        QFile f(settingsFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        {
            const FileSizeLimit limit(0);
            QVERIFY(limit.isSet());
            QVERIFY(!gCurrentDb->isOpen());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("sa"));
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY2(gw.messages[0].prompt.contains(QStringLiteral("../outside"))
                && gw.messages[0].prompt.contains(QStringLiteral("原来的文件保持不变")),
            qPrintable(gw.messages[0].prompt));
    }

    // SQLite leaves an empty file behind when it opens one: such a file still gets its schema,
    // and a file of another program is refused rather than filled.
    void existingFileWithoutSchema_data()
    {
        QTest::addColumn<QByteArray>("sqlForFile");
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("another program's database") << QByteArray("CREATE TABLE notes (body TEXT)") << false;
    }

    void existingFileWithoutSchema()
    {
        QFETCH(QByteArray, sqlForFile);
        QFETCH(bool, opens);
        TestEnv env;
        ScriptedGateway gw;
        {
            QFile f(env.databaseFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (!sqlForFile.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(env.databaseFile());
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QString::fromUtf8(sqlForFile)));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        QCOMPARE(gCurrentDb->isOpen(), opens);
        if (opens) {
            QCOMPARE(Value::text(QueryValue(QStringLiteral("select count(1) from 管理员信息"))), QStringLiteral("1"));
            QVERIFY(gw.messages.isEmpty());
        } else {
            QCOMPARE(gw.messages.size(), 1);
            QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("不是成绩数据库")));
            QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        }
    }

    // Another program's lock when the program starts on an existing database: a write transaction
    // does not stop the start; a lock that keeps out even readers asks whether to retry, and the
    // settings stay whatever the answer.
    void startWhileAnotherProgramHoldsALock_data()
    {
        QTest::addColumn<QStringList>("lock");
        QTest::addColumn<QList<int>>("answers"); // to the retry question; the lock ends at the last
        QTest::addColumn<bool>("opens");
        const QStringList exclusive = { "PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE",
            "INSERT INTO 专业信息 (专业名称) VALUES ('另一个程序')", "COMMIT" };
        QTest::newRow("a write transaction")
            << QStringList { "BEGIN IMMEDIATE", "INSERT INTO 专业信息 (专业名称) VALUES ('另一个程序')" }
            << QList<int> {} << true;
        QTest::newRow("an exclusive lock, given up") << exclusive << QList<int> { 7 } << false;
        QTest::newRow("an exclusive lock, retried once it ended") << exclusive << QList<int> { 6, 6 } << true;
    }

    void startWhileAnotherProgramHoldsALock()
    {
        QFETCH(QStringList, lock);
        QFETCH(QList<int>, answers);
        QFETCH(bool, opens);
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        ClearGlobals();
        Database::setBusyTimeout(300);
        const QString other = QStringLiteral("another program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(env.databaseFile());
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString& statement : lock)
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        gw.answerMessages(answers);
        gw.onMessage = [&](const ScriptedGateway::Message&) {
            if (gw.messages.size() == answers.size() && answers.last() == 6)
                QSqlDatabase::database(other).close(); // the other program ends before the last retry
            if (gw.messages.size() > answers.size())
                gw.answerMessages({ 7 }); // an unexpected question: give up instead of asking forever
        };
        const bool opened = gCurrentDb->isOpen();
        Database::setBusyTimeout(5000);
        QSqlDatabase::database(other).close();
        QSqlDatabase::removeDatabase(other);

        QCOMPARE(opened, opens);
        QCOMPARE(gw.messages.size(), answers.size());
        for (const ScriptedGateway::Message& m : gw.messages) {
            QVERIFY2(m.prompt.startsWith(QStringLiteral("另一个程序正在写入数据库")), qPrintable(m.prompt));
            QCOMPARE(m.style, 36);
        }
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("sa"));
        if (opens)
            QCOMPARE(Value::text(QueryValue(QStringLiteral("select count(1) from 管理员信息"))), QStringLiteral("1"));
    }

    // Two programs starting at once on a new file: both open it, the schema and the first
    // administrator are made once.
    void twoStartersOnANewFile()
    {
        TestEnv env;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        struct Starter : ConnectionUi
        {
            QString error;
            bool opened = false;
            QString inputBox(const QString&, const QString&) override { return QString(); }
            void showError(const QString& description) override { error = description; }
            bool askRetry(const QString& question) override
            {
                error = question;
                return false;
            }
        };
        Starter starters[2];
        std::latch ready(2);
        const auto start = [&ready](Starter* s) {
            ready.arrive_and_wait();
            const Database db(*s);
            s->opened = db.isOpen();
        };
        std::thread first(start, &starters[0]), second(start, &starters[1]);
        first.join();
        second.join();
        for (const Starter& s : starters) {
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
            QVERIFY(s.opened);
        }
        ScriptedGateway gw;
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select count(1) from 管理员信息"))), QStringLiteral("1"));
        QVERIFY(gw.messages.isEmpty());
    }

    // Where no credential store answers (none runs here), the typed server password stays in the
    // settings file and the user is told so once, when it is typed; a later start says nothing.
    void serverPasswordWithoutACredentialStore()
    {
        if (CredentialStore::write(QStringLiteral("probe"), QStringLiteral("probe"), QStringLiteral("probe")))
            QSKIP("a credential store answers on this machine");
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("1"));
        gw.answerInputs({ "sa", "secret", "127.0.0.1,1", "DataResult" }); // nothing listens on port 1
        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 2); // the notice, then the failed connection
        QVERIFY2(gw.messages[0].prompt.startsWith(QStringLiteral("没有可用的系统凭据存储")),
            qPrintable(gw.messages[0].prompt));
        QCOMPARE(ReadIni(QStringLiteral("SqlPSW")), QStringLiteral("secret"));

        ClearGlobals();
        gw.clear();
        WriteIni(
            QStringLiteral("SqlUser"), QStringLiteral("sa")); // the trap forgot it; the settings are complete again
        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 1); // only the failed connection
        QCOMPARE(ReadIni(QStringLiteral("SqlPSW")), QStringLiteral("secret"));
    }

    // A write transaction holds the write lock from its start: what it read stays true until it
    // commits. Another writer waits for it instead of reading the same score beside it, so that
    // one of two updates would be lost, or both would hold a read and wait for the other.
    void aWriteTransactionLocksFromItsStart()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        const QString score = QStringLiteral("select 分数 from 成绩信息 where 学号='101'");
        gCurrentDb->ExeSql(
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',40)"));
        const QString other = QStringLiteral("second writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(env.databaseFile());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
            QVERIFY(db.open());
            QSqlQuery q(db);

            gCurrentDb->BeginTrans();
            const int read = Value::text(QueryValue(score)).toInt();
            const bool secondBegan = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (secondBegan)
                q.exec(QStringLiteral("ROLLBACK"));
            else
                gCurrentDb->ExeSql(QStringLiteral("Update 成绩信息 set 分数 = %1 where 学号='101'").arg(read + 1));
            gCurrentDb->CommitTrans();
            QVERIFY2(!secondBegan, "a second writer began while the first one's transaction was open");

            // Once the first has committed, the second writes on what it left.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("Update 成绩信息 set 分数 = 分数 + 1 where 学号='101'")));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        QSqlDatabase::removeDatabase(other);
        QCOMPARE(Value::text(QueryValue(score)), QStringLiteral("42"));
    }

    void statementsAndQuoting()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        const QStringList names = { "O'Brien", "a;b", "100%", "[x]", "A|B", "张三" };
        for (const QString& n : names)
            gCurrentDb->ExeSql(QStringLiteral("Insert into  专业信息 (专业名称)values(") + SqlText(n) + u')');
        for (const QString& n : names) {
            RecordsetPtr rs = gCurrentDb->OpenRecordset(
                QStringLiteral("select * from  专业信息 where 专业名称=") + SqlText(n) + u';');
            QCOMPARE(rs->RecordCount(), 1);
            QCOMPARE(rs->value(1).toString(), n);
        }
        QCOMPARE(SqlText(QStringLiteral("O'Brien"), SqlDialect::SqlServer), QStringLiteral("N'O''Brien'"));
        QCOMPARE(
            removeSemicolonsOutsideLiterals(QStringLiteral("select ';' from t;")), QStringLiteral("select ';' from t"));
        QCOMPARE(adaptForSqlite(QStringLiteral("SELECT 1 From dbo.viw成绩 WHERE a='dbo.x'")),
            QStringLiteral("SELECT 1 From viw成绩 WHERE a='dbo.x'"));
        try {
            gCurrentDb->ExeSql(QStringLiteral("Insert into 无此表 (a) values (1)"));
            QFAIL("a bad statement succeeded");
        } catch (const DbError& e) {
            QVERIFY(e.description().contains(QStringLiteral("无此表")));
        }
    }

    void scoreColumnIsNumeric()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        env.exec({ "Insert into  学生信息 (学号,姓名,所属班级)values('101','张三','一班')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','数学','第一学期','85')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','语文','第一学期','9.5')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','英语','第一学期','100')" });
        for (const char* bad : { "1.2.3", "+-", "abc" }) {
            QVERIFY_THROWS_EXCEPTION(DbError,
                gCurrentDb->ExeSql(QStringLiteral(
                    "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','x','第一学期','%1')")
                                       .arg(QString::fromLatin1(bad))));
        }
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select sum(分数) from viw成绩 where  所属班级='一班'"))),
            QStringLiteral("194.5"));
        QCOMPARE(
            Value::text(QueryValue(QStringLiteral("select count(1) from viw成绩 where 分数<60"))), QStringLiteral("1"));
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select 学号 from viw成绩 order by 分数 desc"))),
            QStringLiteral("101"));

        // The list window's type codes: ID integer, names Unicode text, score a number.
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]"));
        QCOMPARE(rs->field(0).name, QStringLiteral("ID"));
        QCOMPARE(rs->field(0).type, int(AdoType::Integer));
        QCOMPARE(rs->field(1).type, int(AdoType::VarWChar));
        QCOMPARE(rs->field(4).name, QStringLiteral("分数"));
        QCOMPARE(rs->field(4).type, int(AdoType::Double));
    }

    void queryValueStates()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select count(1) from 科目信息"))), QStringLiteral("0"));
        QVERIFY(Value::isNull(QueryValue(QStringLiteral("select sum(分数) from 成绩信息"))));
        QVERIFY(Value::isEmpty(QueryValue(QStringLiteral("select 科目名称 from 科目信息"))));
    }

    void classSubjectViewYieldsEachSubjectOnce()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        env.exec({ "Insert into  学生信息 (学号,姓名,所属班级)values('1','甲','一班')",
            "Insert into  学生信息 (学号,姓名,所属班级)values('2','乙','一班')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('1','数学','上','80')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('2','数学','上','70')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('2','数学','下','70')",
            "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('2','语文','上','70')" });
        RecordsetPtr rs
            = gCurrentDb->OpenRecordset(QStringLiteral(" Select 科目名称 from V班级对应科目 where 所属班级='一班'"));
        QCOMPARE(rs->RecordCount(), 2);
    }

    void sqlServerScript()
    {
        const QString script = Schema::sqlServerScript(QStringLiteral("admin"), QStringLiteral("mosel"));
        for (const char* part : { "CREATE TABLE dbo.成绩信息", "ID INT IDENTITY(1,1)", "分数 FLOAT", "NVARCHAR(255)",
                 "CREATE VIEW dbo.viw成绩", "CREATE VIEW dbo.V班级对应科目", "INSERT INTO dbo.管理员信息", "N'admin'",
                 "$argon2id$" })
            QVERIFY2(script.contains(QString::fromUtf8(part)), part);
        QVERIFY(!script.contains(QStringLiteral("mosel")));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
