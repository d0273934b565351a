#pragma once

#include <QString>

// The four connection values of the settings file, and where they lead:
// "(local)" or an empty server is the embedded database, "postgresql://host[:port]" a PostgreSQL
// server, anything else SQL Server over ODBC.
struct ConnectionSettings
{
    QString user;
    QString password;
    QString server;
    QString database;

    bool isEmbedded() const;
    bool isPostgres() const;
    // The host and port of a PostgreSQL server (port 5432 when none is given); empty host when the
    // address cannot be read.
    QString postgresHost() const;
    int postgresPort() const;

    // The embedded database file in the application folder, named after the database.
    // Raises DbError for a name that would leave that folder.
    QString embeddedPath() const;
};

// Read-only settings (read from the settings file, never written) with their defaults.
namespace ReadOnlySettings {
QString loginUser(); // the administrator name the login window offers, and the first administrator
QString loginPassword(); // the password the login window offers, and the first administrator's
QString odbcDriver(); // the ODBC driver for SQL Server (an SQLite driver opens the embedded file instead)
int loginTimeoutSeconds(); // how long a connection attempt to a server may take
// How long one statement may run on a PostgreSQL server before the server stops it (0: no limit).
int statementTimeoutSeconds();
} // namespace ReadOnlySettings
