#include "analysis/ClassScoreSheetQuery.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbErrorCause.h"
#include "data/Exams.h"
#include "data/PostgresRules.h"
#include "data/ReportConnection.h"
#include "data/ScoreChanges.h"
#include "data/ServerRoles.h"
#include "data/SettingsFile.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "shell/QueryValue.h"
#include "shell/StatusNote.h"
#include "support/PgCluster.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

#include <optional>

// Reports read from a streaming-replication standby of the test cluster (the one CTest starts with
// pg_basebackup -R): a score written on the primary through the one write path reaches the class
// sheet only when the standby has replayed it, a write never runs there, and a standby that does
// not answer leaves the reads to the primary with a note until it answers again.
class TestStandby : public QObject
{
    Q_OBJECT

    static QString address(const PgCluster& c) { return QStringLiteral("postgresql://%1:%2").arg(c.host).arg(c.port); }

    // One value of a statement on a cluster's database, on a connection of the test's own.
    static QString adminValue(const PgCluster& c, const QString& database, const QString& sql)
    {
        QString value;
        {
            QSqlDatabase db = openClusterConnection(c, database, QStringLiteral("standby-admin"));
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            if (q.next())
                value = q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("standby-admin"));
        return value;
    }

    // The standby has replayed everything the primary wrote so far (bounded wait).
    static bool standbyCaughtUp()
    {
        const QString lsn = adminValue(
            testCluster(), QStringLiteral("postgres"), QStringLiteral("select pg_current_wal_lsn()::text"));
        return QTest::qWaitFor(
            [&] {
                return adminValue(testStandby(), QStringLiteral("postgres"),
                           QStringLiteral("select pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(lsn))
                    == QLatin1String("true");
            },
            15000);
    }

    // A program on a fresh database of the primary with the sample scores, its reports read from
    // readServer (nothing: no SqlReadServer).
    struct Live
    {
        TestEnv env;
        ScriptedGateway gw;
        explicit Live(const QString& readServer)
        {
            const PgCluster s = testCluster();
            WriteIni(QStringLiteral("SqlUser"), s.user);
            WriteIni(QStringLiteral("SqlPSW"), s.password);
            WriteIni(QStringLiteral("SqlServer"), address(s));
            WriteIni(QStringLiteral("SqlDataBase"), freshClusterDatabase());
            WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("3"));
            WriteIni(QStringLiteral("SqlReadServer"), readServer);
            makeProgramSchemaOnServer(env);
            env.addSampleScores();
            showStatusNote(QString());
            if (!standbyCaughtUp())
                qFatal("the standby did not replay the new database within 15 s");
        }
    };

    // Which server a database object reads from.
    static QString serverOf(Database& db)
    {
        return Value::text(
            db.OpenRecordset(QStringLiteral("select case when pg_is_in_recovery() then 'standby' else 'primary' end"))
                ->value(0));
    }

    // 101's 数学 in 一班's sheet of 第一学期, as the class sheet reads it.
    static std::optional<double> sheetMath101()
    {
        const ClassScoreSheetData sheet = queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("第一学期"));
        const qsizetype math = sheet.subjects.indexOf(QStringLiteral("数学"));
        for (const auto& student : sheet.students)
            if (student.number == QLatin1String("101") && math >= 0)
                return student.scores.value(math);
        return std::nullopt;
    }

    // 101's 数学 changed on the primary through the one write path.
    static void writeMath101(const QString& before, const QString& after)
    {
        Database& db = gCurrentDb.get();
        const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("第一学期"));
        const qint64 row = Value::text(QueryValue(QStringLiteral("select ID from 成绩信息 where 学号='101' and "
                                                                 "科目名称='数学' and 学期信息='第一学期'")))
                               .toLongLong();
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        batch.changes = { { row, { "101", "数学", "第一学期", exam }, before, after } };
        DbTransaction tx(db);
        QVERIFY(ScoreChanges::write(db, batch, currentActor()).written());
        tx.commit();
    }

    // halt or resume the standby.
    static bool standby(const QString& command)
    {
        QProcess p;
        p.start(QStringLiteral(SCOREBOOK_FIXTURES "/../../scripts/pg-test-cluster.sh"),
            { command, qEnvironmentVariable("SCOREBOOK_PG_STANDBY") });
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        if (testCluster().port == 0 || testStandby().port == 0)
            QFAIL("no test cluster or standby: SCOREBOOK_PG_CLUSTER/conninfo or SCOREBOOK_PG_STANDBY/conninfo is "
                  "missing (CTest's postgres.cluster.start and postgres.standby.start make them)");
    }

    void cleanup()
    {
        ReportConnection::setRetryInterval(60000);
        ReportConnection::setLagNote(30000, 5000);
        ClearGlobals();
        showStatusNote(QString());
    }

    // With replay paused the class sheet keeps the standby's old score while the primary holds the
    // new one, and the status says how old the standby's data are; once replayed the sheet shows it
    // and the note goes. The write itself went to the primary.
    void theClassSheetReadsWhatTheStandbyReplayed()
    {
        ReportConnection::setLagNote(1000, 0);
        Live live(address(testStandby()));
        QCOMPARE(serverOf(reportDb()), QStringLiteral("standby"));
        QCOMPARE(serverOf(gCurrentDb.get()), QStringLiteral("primary"));
        QCOMPARE(sheetMath101(), std::optional<double>(85));

        const auto replay = [](const char* what) {
            adminValue(
                testStandby(), QStringLiteral("postgres"), QStringLiteral("select pg_wal_replay_%1()").arg(what));
        };
        replay("pause");
        auto resume = qScopeGuard([&] { replay("resume"); });
        QVERIFY(QTest::qWaitFor(
            [] {
                return adminValue(testStandby(), QStringLiteral("postgres"),
                           QStringLiteral("select pg_get_wal_replay_pause_state()"))
                    == QLatin1String("paused");
            },
            10000));
        writeMath101(QStringLiteral("85"), QStringLiteral("88"));
        QCOMPARE(Value::text(QueryValue(QStringLiteral(
                     "select 分数 from 成绩信息 where 学号='101' and 科目名称='数学' and 学期信息='第一学期'"))),
            QStringLiteral("88"));
        QCOMPARE(sheetMath101(), std::optional<double>(85));
        QTest::qWait(1500); // the last change the standby replayed is older than a second now
        QCOMPARE(sheetMath101(), std::optional<double>(85));
        QVERIFY2(currentStatusNote().contains(QStringLiteral("秒前的（尚未追上主服务器）")),
            qPrintable(currentStatusNote()));

        resume.dismiss();
        replay("resume");
        QTRY_COMPARE_WITH_TIMEOUT(sheetMath101(), std::optional<double>(88), 15000);
        QTRY_COMPARE_WITH_TIMEOUT((reportDb(), currentStatusNote()), QString(), 15000);
    }

    // A write that reaches the report connection is refused by the server and explained.
    void aWriteOnTheStandbyIsRefused()
    {
        Live live(address(testStandby()));
        Database& reports = reportDb();
        QVERIFY(&reports != &gCurrentDb.get());
        try {
            reports.ExeSql(QStringLiteral("Insert into 科目信息 (科目名称) values ('生物')"));
            QFAIL("the standby took a write");
        } catch (const DbError& e) {
            QVERIFY2(dbErrorCause(e.description()).contains(QStringLiteral("备用服务器")), qPrintable(e.description()));
        }
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select count(1) from 科目信息 where 科目名称='生物'"))),
            QStringLiteral("0"));
    }

    // Under the server's rules a teacher's reports on the standby act as the teacher's role, as the
    // program's own connection does: 101's 语文 is not theirs to read.
    void theStandbyReadsAsTheAccountsRole()
    {
        Live live(address(testStandby()));
        {
            DbTransaction tx(gCurrentDb.get());
            live.env.exec(PostgresRules::statements());
            tx.commit();
        }
        // Roles belong to the cluster: a name of this run's own.
        const QString teacher = QStringLiteral("报表%1").arg(QCoreApplication::applicationPid());
        TestAccounts::add(gCurrentDb.get(), teacher, AccountRole::SubjectTeacher,
            { { teacher, QStringLiteral("一班"), QStringLiteral("数学"), QStringLiteral("第一学期") } });
        gUserName = teacher;
        QCOMPARE(ServerRoles::signIn(gCurrentDb.get(), teacher, QStringLiteral("pw")), QString());
        QVERIFY(standbyCaughtUp());
        QCOMPARE(serverOf(reportDb()), QStringLiteral("standby"));
        QCOMPARE(Value::text(reportDb().OpenRecordset(QStringLiteral("select current_user"))->value(0)),
            ServerRoles::roleName(teacher));
        QCOMPARE(Value::text(reportDb()
                                 .OpenRecordset(QStringLiteral("select count(1) from 成绩信息 where 学号='101' and "
                                                               "科目名称='语文'"))
                                 ->value(0)),
            QStringLiteral("0"));
        QCOMPARE(sheetMath101(), std::optional<double>(85));
        gUserName.clear();
    }

    // A standby nobody answers for: the sheet comes from the primary, the status bar says so.
    void noStandbyAtConnectReadsThePrimary()
    {
        Live live(QStringLiteral("postgresql://127.0.0.1:1"));
        MainWindow* frame = MainWindow::instance();
        QCOMPARE(sheetMath101(), std::optional<double>(85));
        QVERIFY2(currentStatusNote().startsWith(
                     QStringLiteral("报表服务器“postgresql://127.0.0.1:1”无法连接，已改用主服务器读取")),
            qPrintable(currentStatusNote()));
        QCOMPARE(frame->statusBar()->currentMessage(), currentStatusNote());
        QCOMPARE(&reportDb(), &gCurrentDb.get());
        frame->close();
    }

    // The standby stops under a connected program: the next read falls back to the primary, the
    // reads stay there for the retry interval, and after it come from the standby again.
    void theStandbyStopsAndComesBack()
    {
        ReportConnection::setRetryInterval(500);
        Live live(address(testStandby()));
        QCOMPARE(serverOf(reportDb()), QStringLiteral("standby"));
        QVERIFY(standby(QStringLiteral("halt")));
        auto resume = qScopeGuard([] { standby(QStringLiteral("resume")); });

        QCOMPARE(sheetMath101(), std::optional<double>(85));
        QVERIFY2(currentStatusNote().contains(QStringLiteral("已改用主服务器读取")), qPrintable(currentStatusNote()));
        QCOMPARE(serverOf(reportDb()), QStringLiteral("primary"));

        resume.dismiss();
        QVERIFY(standby(QStringLiteral("resume")));
        QTRY_COMPARE_WITH_TIMEOUT(serverOf(reportDb()), QStringLiteral("standby"), 10000);
        QCOMPARE(currentStatusNote(), QString());
        QCOMPARE(sheetMath101(), std::optional<double>(85));
    }

    // Where SqlReadServer is used: only for a standby of a PostgreSQL server.
    void whereAReadServerIsUsed_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("readServer");
        QTest::addColumn<bool>("used");
        QTest::newRow("none") << "postgresql://10.0.0.1"
                              << "" << false;
        QTest::newRow("standby") << "postgresql://10.0.0.1"
                                 << "postgresql://10.0.0.2:5433" << true;
        QTest::newRow("embedded") << "(local)"
                                  << "postgresql://10.0.0.2" << false;
        QTest::newRow("sql server") << "school-db\\SQLEXPRESS"
                                    << "postgresql://10.0.0.2" << false;
        QTest::newRow("no address") << "postgresql://10.0.0.1"
                                    << "school-db2" << false;
    }
    void whereAReadServerIsUsed()
    {
        QFETCH(QString, server);
        QFETCH(QString, readServer);
        QFETCH(bool, used);
        ConnectionSettings primary;
        primary.server = server;
        const QString problem = ReportConnection::settingsProblem(primary, readServer);
        // Nothing to say where it is not set; a reason where it is set and cannot be used.
        QCOMPARE(problem.isEmpty(), used || readServer.isEmpty());
        QVERIFY(problem.isEmpty() || problem.contains(readServer));
    }

    // On the embedded database the setting is told about once and the reports read the file.
    void theEmbeddedDatabaseReadsItself()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        WriteIni(QStringLiteral("SqlReadServer"), address(testStandby()));
        QCOMPARE(&reportDb(), &gCurrentDb.get());
        QVERIFY(!reportServerProblem().isEmpty());
        QCOMPARE(currentStatusNote(), QString());
    }
};

QTEST_MAIN(TestStandby)
#include "tst_standby.moc"
