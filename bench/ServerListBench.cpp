#include "ServerListBench.h"

#include "BenchServer.h"
#include "BenchTable.h"
#include "Measure.h"

#include "data/BackgroundQuery.h"
#include "data/Database.h"
#include "data/PostgresSchema.h"
#include "data/SettingsFile.h"
#include "shell/Globals.h"

#include <QFile>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFirstScreenRows = 500; // the list windows' first screen

// The leanest client: libpq in single-row mode on an open connection, each value looked at once;
// stopAfter rows, then the rest cancelled as a window that wants its first screen only.
double libpqRead(PGconn* c, const char* sql, int stopAfter, qint64* rowsSeen)
{
    qint64 rows = 0;
    const double ms = measure::medianMillis(1, [&] {
        PQsendQuery(c, sql);
        PQsetSingleRowMode(c);
        std::size_t bytes = 0;
        while (PGresult* r = PQgetResult(c)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                for (int f = 0; f < PQnfields(r); ++f)
                    bytes += std::size_t(PQgetlength(r, 0, f));
                if (++rows == stopAfter) {
                    PGcancel* cancel = PQgetCancel(c);
                    char why[256];
                    PQcancel(cancel, why, sizeof why);
                    PQfreeCancel(cancel);
                }
            }
            PQclear(r);
        }
        if (bytes == 0)
            std::fprintf(stderr, "server bench: nothing read\n");
    });
    *rowsSeen = rows;
    return ms;
}

// The median of reps of libpqRead.
double libpqMedian(const BenchServer& s, const char* sql, int stopAfter, int reps, qint64* rowsSeen)
{
    PGconn* c = PQconnectdb(s.conninfo("scorebook_bench").constData());
    QList<double> times;
    for (int i = 0; i < reps; ++i)
        times << libpqRead(c, sql, stopAfter, rowsSeen);
    PQfinish(c);
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

bool makeDatabase(const BenchServer& s, int rows)
{
    if (!recreateDatabase(s, "scorebook_bench"))
        return false;
    PGconn* c = PQconnectdb(s.conninfo("scorebook_bench").constData());
    bool ok = runOnServer(c, QStringLiteral("BEGIN"));
    for (const QString& st : PostgresSchema::statements())
        ok = ok && runOnServer(c, st);
    // A school like the generated one: 40 scores a student, 12 subjects, two terms.
    ok = ok
        && runOnServer(c,
            QStringLiteral("INSERT INTO \"学生信息\" (\"学号\", \"姓名\", \"所属班级\") SELECT 'S' || g, '学生' || g, "
                           "'班级' || (g / 50) FROM generate_series(1, %1) g")
                .arg(std::max(1, rows / 40)))
        && runOnServer(c,
            QStringLiteral(
                "INSERT INTO \"成绩信息\" (\"学号\", \"科目名称\", \"学期信息\", \"分数\") SELECT 'S' || (g / 40 "
                "+ 1), '科目' || (g % 12), '学期' || (g % 2), 40 + g % 61 FROM generate_series(0, %1) g")
                .arg(rows - 1))
        && runOnServer(c, QStringLiteral("COMMIT")) && runOnServer(c, QStringLiteral("ANALYZE"));
    PQfinish(c);
    return ok;
}

} // namespace

bool benchServerList(const QString& conninfoFile, int rows, int reps)
{
    const std::optional<BenchServer> server = readBenchServer(conninfoFile);
    if (!server)
        return false;
    const BenchServer& s = *server;
    std::printf("\nThe score list on a live PostgreSQL server (%s:%d, loopback), %d scores\n", qPrintable(s.host),
        s.port, rows);
    if (!makeDatabase(s, rows))
        return false;

    ClearGlobals();
    s.pointSettingsAt(QStringLiteral("scorebook_bench"));
    if (!gCurrentDb->isOpen())
        return false;
    const QString sql = QStringLiteral("select * from [成绩信息]");
    const QByteArray pgSql = QByteArrayLiteral("select * from \"成绩信息\"");

    header("Score list on PostgreSQL");
    qint64 seen = 0;
    const double libpqFirst = libpqMedian(s, pgSql.constData(), kFirstScreenRows, reps, &seen);
    const double libpqAll = libpqMedian(s, pgSql.constData(), -1, reps, &seen);
    bool complete = true;
    RecordsetPtr first;
    const double firstMs = measure::medianMillis(
        reps, [&] { first = gCurrentDb->OpenRecordsetFirstRows(sql, kFirstScreenRows, &complete); },
        [&] { first.reset(); });
    row("first screen (500 rows) vs libpq's first 500", firstMs, libpqFirst, complete ? "complete?" : "");
    RecordsetPtr rest;
    const double restMs = measure::medianMillis(
        reps, [&] { rest = gCurrentDb->readInBackground(sql)->take(); }, [&] { rest.reset(); });
    row("the rest in the background vs libpq all", restMs, libpqAll);
    std::printf("  rows: first screen %d, background %d, libpq %lld\n", first ? first->RecordCount() : 0,
        rest ? rest->RecordCount() : 0, static_cast<long long>(seen));
    RecordsetPtr whole;
    const double wholeMs = measure::medianMillis(
        reps, [&] { whole = gCurrentDb->OpenRecordset(sql); }, [&] { whole.reset(); });
    row("whole result on the window's thread (before)", wholeMs, libpqAll);
    ClearGlobals();
    return true;
}
