#include "BenchServer.h"

#include "data/PostgresSchema.h"
#include "data/SettingsFile.h"

#include <QFile>
#include <QStringList>

#include <libpq-fe.h>

#include <cstdio>

QByteArray BenchServer::conninfo(const char* database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(host)
        .arg(port)
        .arg(user, password, QString::fromUtf8(database))
        .toUtf8();
}

void BenchServer::pointSettingsAt(const QString& database) const
{
    WriteIni(QStringLiteral("SqlUser"), user);
    WriteIni(QStringLiteral("SqlPSW"), password);
    WriteIni(QStringLiteral("SqlServer"), QStringLiteral("postgresql://%1:%2").arg(host).arg(port));
    WriteIni(QStringLiteral("SqlDataBase"), database);
}

std::optional<BenchServer> readBenchServer(const QString& conninfoFile)
{
    QFile f(conninfoFile);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "server bench: cannot read %s\n", qPrintable(conninfoFile));
        return std::nullopt;
    }
    const QStringList parts = QString::fromUtf8(f.readAll()).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4) {
        std::fprintf(stderr, "server bench: %s is not \"host port user password\"\n", qPrintable(conninfoFile));
        return std::nullopt;
    }
    return BenchServer { parts[0], parts[2], parts[3].trimmed(), parts[1].toInt() };
}

bool runOnServer(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "server bench: %s\n", PQerrorMessage(c));
    PQclear(r);
    return ok;
}

bool recreateDatabase(const BenchServer& s, const char* database)
{
    PGconn* admin = PQconnectdb(s.conninfo("postgres").constData());
    if (PQstatus(admin) != CONNECTION_OK) {
        std::fprintf(stderr, "server bench: %s\n", PQerrorMessage(admin));
        PQfinish(admin);
        return false;
    }
    const QString name = QString::fromUtf8(database);
    const bool made = runOnServer(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name))
        && runOnServer(
            admin, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C'").arg(name));
    PQfinish(admin);
    return made;
}

PGconn* freshSchemaTransaction(const BenchServer& s, const char* database, bool* ok)
{
    *ok = recreateDatabase(s, database);
    if (!*ok)
        return nullptr;
    PGconn* c = PQconnectdb(s.conninfo(database).constData());
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    *ok = runOnServer(c, QStringLiteral("BEGIN"));
    for (const QString& st : PostgresSchema::statements())
        *ok = *ok && runOnServer(c, st);
    return c;
}
