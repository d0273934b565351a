#include "data/Value.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// Two programs add and overwrite the same scores on one embedded database at once, each
// through the real score edit window: every write either confirmed is there afterwards, and
// no score is stored twice.
class TestTwoProcesses : public QObject
{
    Q_OBJECT

private slots:
    void confirmedWritesAreKept()
    {
        const int seconds = qEnvironmentVariableIntValue("SCOREBOOK_TWO_PROCESS_SECONDS") > 0
            ? qEnvironmentVariableIntValue("SCOREBOOK_TWO_PROCESS_SECONDS")
            : 60;
        const int students = 8; // few, so that the two programs meet on the same scores
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        QStringList seed = { QStringLiteral("Insert into 科目信息 (科目名称) values ('数学')"),
            QStringLiteral("Insert into 学期信息 (学期名称) values ('第一学期')") };
        for (int i = 0; i < students; ++i)
            seed << QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('%1','学生%1','一班')")
                        .arg(1000 + i);
        env.exec(seed);
        ClearGlobals();

        QList<QProcess*> writers;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(SCOREBOOK_SCORE_WRITER),
                { env.folder(), QString::number(seconds), QString::number(students) });
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
            writers << p;
        }
        QHash<QString, int> confirmed;
        int writes = 0, attempts = 0;
        for (QProcess* p : writers) {
            QVERIFY(p->waitForFinished((seconds + 120) * 1000));
            QCOMPARE(p->exitCode(), 0);
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.value(0) == "W") {
                    ++confirmed[QString::fromUtf8(parts.value(1))];
                    ++writes;
                } else if (parts.value(0) == "D") {
                    attempts += parts.value(1).toInt();
                } else if (!line.isEmpty()) {
                    qWarning("writer: %s", line.constData());
                }
            }
        }

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(env.databaseFile());
        QVERIFY(db.open());
        int rows = 0, lost = 0, unconfirmed = 0, duplicated = 0;
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select 学号, count(1), max(分数) from 成绩信息 group by 学号")));
            while (q.next()) {
                const int difference = confirmed.value(q.value(0).toString()) - q.value(2).toInt();
                ++rows;
                duplicated += q.value(1).toInt() - 1;
                lost += qMax(difference, 0);
                unconfirmed += qMax(-difference, 0);
            }
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        qInfo("%d s: %d attempts, %d writes confirmed, %d score rows, lost %d, unconfirmed but stored %d, "
              "duplicated %d",
            seconds, attempts, writes, rows, lost, unconfirmed, duplicated);
        QVERIFY(writes > 0);
        QCOMPARE(lost, 0);
        QCOMPARE(unconfirmed, 0);
        QCOMPARE(duplicated, 0);
    }
};

QTEST_GUILESS_MAIN(TestTwoProcesses)
#include "tst_twoprocesses.moc"
