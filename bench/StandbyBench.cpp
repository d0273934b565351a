#include "StandbyBench.h"

#include "BenchServer.h"
#include "BenchTable.h"
#include "Measure.h"

#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <QElapsedTimer>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kDatabase = "scorebook_standby_bench";

// The one score's value on a connection; empty when there is none (or the statement failed).
QByteArray storedScore(PGconn* c)
{
    PGresult* r = PQexec(c,
        "SELECT \"分数\"::text FROM \"成绩信息\" WHERE \"学号\" = 'S1' AND \"科目名称\" = '数学' AND \"学期信息\" = "
        "'第一学期'");
    QByteArray value;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        value = PQgetvalue(r, 0, 0);
    PQclear(r);
    return value;
}

bool makeSchool(const BenchServer& s)
{
    bool ok = false;
    PGconn* c = freshSchemaTransaction(s, kDatabase, &ok);
    if (!c)
        return false;
    for (const char* st : { "INSERT INTO \"管理员信息\" (\"管理员名称\", \"密码\") VALUES ('admin', '')",
             "INSERT INTO \"学生信息\" (\"学号\", \"姓名\", \"所属班级\") VALUES ('S1', '学生1', '一班')",
             "INSERT INTO \"科目信息\" (\"科目名称\") VALUES ('数学')",
             "INSERT INTO \"学期信息\" (\"学期名称\") VALUES ('第一学期')" })
        ok = ok && runOnServer(c, QString::fromUtf8(st));
    ok = ok && runOnServer(c, QStringLiteral("COMMIT"));
    PQfinish(c);
    return ok;
}

// The standby's connection to the new database, once it has replayed it (at most 30 s).
PGconn* connectWhenReplayed(const BenchServer& standby)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        PGconn* c = PQconnectdb(standby.conninfo(kDatabase).constData());
        if (PQstatus(c) == CONNECTION_OK)
            return c;
        PQfinish(c);
        QThread::msleep(20);
    }
    std::fprintf(stderr, "standby bench: the standby did not replay the new database within 30 s\n");
    return nullptr;
}

} // namespace

bool benchStandbyLag(const QString& primaryFile, const QString& standbyFile, int reps)
{
    const std::optional<BenchServer> primary = readBenchServer(primaryFile);
    const std::optional<BenchServer> standby = readBenchServer(standbyFile);
    if (!primary || !standby || !makeSchool(*primary))
        return false;
    PGconn* onStandby = connectWhenReplayed(*standby);
    if (!onStandby)
        return false;
    ClearGlobals();
    primary->pointSettingsAt(QString::fromUtf8(kDatabase));
    if (!gCurrentDb->isOpen()) {
        PQfinish(onStandby);
        return false;
    }
    gUserName = QStringLiteral("admin");
    Database& db = gCurrentDb.get();
    const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("第一学期"));

    // At least 20 writes: the lag of one varies with when the standby's receiver wakes.
    const int writes = std::max(reps, 20);
    std::vector<double> commits, lags;
    double worst = 0;
    QString before;
    for (int i = 0; i < writes; ++i) {
        const QString after = QString::number(40 + i);
        const qint64 row = before.isEmpty()
            ? 0
            : Value::text(db.OpenRecordset(QStringLiteral("select ID from 成绩信息 where 学号='S1'"))->value(0))
                  .toLongLong();
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        batch.changes = { { row, { "S1", "数学", "第一学期", exam }, before, after } };
        QElapsedTimer t;
        t.start();
        {
            DbTransaction tx(db);
            if (!ScoreChanges::write(db, batch, currentActor()).written()) {
                std::fprintf(stderr, "standby bench: the write was refused\n");
                PQfinish(onStandby);
                return false;
            }
            tx.commit();
        }
        const qint64 committed = t.nsecsElapsed();
        while (storedScore(onStandby) != after.toUtf8()) {
            if (t.elapsed() > 10000) {
                std::fprintf(stderr, "standby bench: the standby did not show the write within 10 s\n");
                PQfinish(onStandby);
                return false;
            }
        }
        const double lag = (t.nsecsElapsed() - committed) / 1e6;
        commits.push_back(committed / 1e6);
        lags.push_back(lag);
        worst = std::max(worst, lag);
        before = after;
    }
    // The resolution of the wait: one read of the score on the standby.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100; ++i)
        storedScore(onStandby);
    const double oneRead = t.nsecsElapsed() / 1e6 / 100;
    PQfinish(onStandby);
    ClearGlobals();

    std::printf("\nA standby's lag over loopback (primary %s:%d, standby %s:%d), %d score writes\n",
        qPrintable(primary->host), primary->port, qPrintable(standby->host), standby->port, writes);
    header("Standby lag for one score write");
    row("shown on the standby after commit vs write", measure::median(lags), measure::median(commits),
        qPrintable(QStringLiteral("worst %1 ms; one read on the standby %2 ms")
                       .arg(worst, 0, 'f', 2)
                       .arg(oneRead, 0, 'f', 3)));
    return true;
}
