#include "data/PostgresSchema.h"
#include "data/SettingsFile.h"
#include "shell/Globals.h"
#include "support/PgCluster.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Three programs add and overwrite the same scores on one PostgreSQL server at once, each through
// the real score edit window, and the server restarts in the middle: every write confirmed is there
// afterwards, none is stored twice, and the programs go on writing after the restart.
class TestThreeProcesses : public QObject
{
    Q_OBJECT

    using Server = PgCluster;
    static Server server() { return testCluster(); }

    // Statements on the test's own database, as its administrator.
    static bool run(const QString& database, const QStringList& statements)
    {
        const Server s = server();
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setDatabaseName(database);
            ok = db.open();
            QSqlQuery q(db);
            for (const QString& st : statements)
                if (ok && !q.exec(st)) {
                    qWarning("%s: %s", qPrintable(st), qPrintable(q.lastError().text()));
                    ok = false;
                }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return ok;
    }

private slots:
    void confirmedWritesAreKept()
    {
        const int seconds = qEnvironmentVariableIntValue("SCOREBOOK_THREE_PROCESS_SECONDS") > 0
            ? qEnvironmentVariableIntValue("SCOREBOOK_THREE_PROCESS_SECONDS")
            : 60;
        const int students = 8; // few, so that the programs meet on the same scores
        const Server s = server();
        QVERIFY2(s.port != 0, "no test cluster (SCOREBOOK_PG_CLUSTER)");
        const QString database = QStringLiteral("three_%1").arg(QCoreApplication::applicationPid());
        QVERIFY(run(QStringLiteral("postgres"),
            { QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C'").arg(database) }));
        QStringList seed = PostgresSchema::statements();
        seed << QStringLiteral("INSERT INTO 科目信息 (科目名称) VALUES ('数学')")
             << QStringLiteral("INSERT INTO 学期信息 (学期名称) VALUES ('第一学期')")
             << QStringLiteral("INSERT INTO 管理员信息 (管理员名称, 密码) VALUES ('admin', '')");
        for (int i = 0; i < students; ++i)
            seed << QStringLiteral("INSERT INTO 学生信息 (学号,姓名,所属班级) VALUES ('%1','学生%1','一班')")
                        .arg(1000 + i);
        QVERIFY(run(database, seed));

        TestEnv env; // the writers' settings folder
        ScriptedGateway gw;
        WriteIni(QStringLiteral("SqlUser"), s.user);
        WriteIni(QStringLiteral("SqlPSW"), s.password);
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("postgresql://%1:%2").arg(s.host).arg(s.port));
        WriteIni(QStringLiteral("SqlDataBase"), database);
        WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("5"));

        QElapsedTimer clock; // about the writers' own clocks, which start a moment later
        clock.start();
        QList<QProcess*> writers;
        for (int i = 0; i < 3; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(SCOREBOOK_SCORE_WRITER),
                { env.folder(), QString::number(seconds), QString::number(students) });
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
            writers << p;
        }
        // The server restarts halfway: each program's next action is told, the one after connects again.
        QTest::qWait(seconds * 1000 / 2);
        const qint64 restartBegan = clock.elapsed();
        QProcess restart;
        restart.start(QStringLiteral(SCOREBOOK_FIXTURES "/../../scripts/pg-test-cluster.sh"),
            { QStringLiteral("restart"), qEnvironmentVariable("SCOREBOOK_PG_CLUSTER") });
        QVERIFY(restart.waitForFinished(60000) && restart.exitCode() == 0);
        const qint64 restartEnded = clock.elapsed();
        // A window opened while the server was away may refuse what its empty lists cannot hold
        // (the exam of a term, a student); a refusal at any other time is a fault.
        const auto duringTheRestart = [&](const QByteArray& ms) {
            const qint64 at = ms.toLongLong();
            return at >= restartBegan - 1000 && at <= restartEnded + 5000;
        };

        QHash<QString, int> confirmed;
        int writes = 0, attempts = 0, told = 0, followOn = 0, writesAfterTelling = 0;
        for (QProcess* p : writers) {
            QVERIFY(p->waitForFinished((seconds + 120) * 1000));
            QCOMPARE(p->exitCode(), 0);
            bool toldHere = false;
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.value(0) == "W") {
                    ++confirmed[QString::fromUtf8(parts.value(1))];
                    ++writes;
                    writesAfterTelling += toldHere ? 1 : 0;
                } else if (parts.value(0) == "D") {
                    attempts += parts.value(1).toInt();
                } else if (parts.value(0) == "L") {
                    // The writer's own look-up met the restart: the server's words.
                    QVERIFY2(QString::fromUtf8(line).contains(QStringLiteral("connection"), Qt::CaseInsensitive),
                        line.constData());
                    toldHere = true;
                } else if (parts.value(0) == "E") {
                    // The restart, told in Chinese (the program's words, then the server's).
                    if (QString::fromUtf8(line).contains(QStringLiteral("连接"))) {
                        ++told;
                        toldHere = true;
                    } else {
                        QVERIFY2(duringTheRestart(parts.value(1)), line.constData());
                        ++followOn;
                    }
                } else if (!line.isEmpty()) {
                    qWarning("writer: %s", line.constData());
                }
            }
        }

        int rows = 0, lost = 0, unconfirmed = 0, duplicated = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select 学号, count(1), max(分数) from 成绩信息 group by 学号")));
            while (q.next()) {
                const int difference = confirmed.value(q.value(0).toString()) - q.value(2).toInt();
                ++rows;
                duplicated += q.value(1).toInt() - 1;
                lost += qMax(difference, 0);
                unconfirmed += qMax(-difference, 0);
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        run(QStringLiteral("postgres"), { QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database) });
        qInfo("%d s, 3 programs, a restart: %d attempts, %d writes confirmed (%d after being told of the "
              "restart), %d told (%d refusals during the restart), %d score rows, lost %d, unconfirmed but stored %d, "
              "duplicated %d",
            seconds, attempts, writes, writesAfterTelling, told, followOn, rows, lost, unconfirmed, duplicated);
        QVERIFY(writes > 0);
        QVERIFY(told > 0);
        QVERIFY(writesAfterTelling > 0);
        QCOMPARE(lost, 0);
        // A commit the server made just as it went away is stored without the program hearing of
        // it; at most one per program.
        QVERIFY(unconfirmed <= 3);
        QCOMPARE(duplicated, 0);
    }
};

QTEST_GUILESS_MAIN(TestThreeProcesses)
#include "tst_threeprocesses.moc"
