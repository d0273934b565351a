#pragma once

#include <QSqlDatabase>
#include <QString>

class TestEnv;

// The throwaway PostgreSQL cluster CTest starts for the live suites: what its folder's conninfo
// ("host port user password", the folder in SCOREBOOK_PG_CLUSTER) says; port 0 when there is none.
struct PgCluster
{
    QString host, user, password;
    int port = 0;
};

PgCluster testCluster();
// Its streaming-replication standby CTest starts for the report suites (the folder in
// SCOREBOOK_PG_STANDBY); port 0 when there is none.
PgCluster testStandby();

// A new empty database on the test cluster (UTF-8, sorted by code point), as an administrator
// makes it for the program; the test fails at once when the cluster refuses.
QString freshClusterDatabase();

// A connection of the test's own (named name) to a database of a cluster as its administrator; the
// test fails at once when it is refused. Close it and remove name when done.
QSqlDatabase openClusterConnection(const PgCluster& cluster, const QString& database, const QString& name);

// The schema and the administrator "admin" made through the program's connection to a fresh server
// database, and the test acting as that administrator.
void makeProgramSchemaOnServer(TestEnv& env);
