#pragma once

#include <QString>

// The throwaway PostgreSQL cluster CTest starts for the live suites: what its folder's conninfo
// ("host port user password", the folder in SCOREBOOK_PG_CLUSTER) says; port 0 when there is none.
struct PgCluster
{
    QString host, user, password;
    int port = 0;
};

PgCluster testCluster();
