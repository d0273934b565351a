#pragma once

#include "data/ConnectionSettings.h"
#include "data/SqlDialect.h"

#include <QString>

// How the database object reaches a server through ODBC. The configured driver decides
// the keys of the connection string, how a value is written so that it cannot add keys,
// and the SQL dialect of the engine behind it.
namespace Odbc {

enum class DriverFamily {
    FreeTds, // FreeTDS: SERVER=host;PORT=n, braces taken literally
    Microsoft, // the vendor's driver: SERVER=host,port, "}}" inside braces for "}"
    Sqlite, // the SQLite ODBC driver: opens the embedded database file; no braces
};

DriverFamily driverFamily(const QString& driverName);
SqlDialect dialectOf(DriverFamily family);

// The SqlServer setting as typed: host, host\instance, host,port (or host\instance,port).
struct ServerAddress
{
    QString host;
    QString instance;
    QString port;
};
// Raises DbError for a missing host or a port that is not a number from 1 to 65535.
ServerAddress parseServer(const QString& server);

// The connection string for the driver. Raises DbError for a value that the driver
// cannot take as it is (it would be read as further keys, or arrive altered).
QString connectionString(const ConnectionSettings& settings, const QString& driverName);

// Connect options that bound the login: FreeTDS ignores a timeout in the connection
// string, and a server that accepts and never answers would hold the program for minutes.
QString connectOptions(int loginTimeoutSeconds);

// What the user reads when the connection fails; driverText is the driver's own description.
QString connectFailureText(
    const QString& server, const QString& driverName, int loginTimeoutSeconds, const QString& driverText);

} // namespace Odbc
