#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

typedef struct pg_conn PGconn;

// A live PostgreSQL server for the benchmark: the throwaway cluster's "host port user password" file.
struct BenchServer
{
    QString host, user, password;
    int port = 0;
    QByteArray conninfo(const char* database) const;
    // Points the program's settings at the database on this server.
    void pointSettingsAt(const QString& database) const;
};

// The server the file names; none (and a message) where it cannot be read.
std::optional<BenchServer> readBenchServer(const QString& conninfoFile);

// Runs a statement through libpq; false (and the server's message) when it fails.
bool runOnServer(PGconn* c, const QString& sql);

// Drops and creates the database; false (and a message) where the server refuses.
bool recreateDatabase(const BenchServer& s, const char* database);

// The database made afresh and a connection to it inside a transaction that has made the schema;
// ok says whether all of that went. The caller adds its rows, commits and finishes the connection.
PGconn* freshSchemaTransaction(const BenchServer& s, const char* database, bool* ok);
