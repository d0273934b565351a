#pragma once

#include "data/Recordset.h"
#include "data/ResultReadLimits.h"
#include "data/SqlDialect.h"

class QSqlQuery;

// What a server's driver hands back needs to be read as the program's own: through ODBC a
// driver's SQL types and values, on PostgreSQL the names it folded to lower case.
struct ServerDriver
{
    SqlDialect dialect = SqlDialect::SqlServer;
    bool odbc = true;
};

// Reads the result of a query that has run (forward-only) into a column store, up to the limits;
// a stop asked for ends the read with a DbError. Raises DbError with the driver's text.
RecordsetPtr readServerResult(QSqlQuery& query, const ServerDriver& driver, const ResultReadLimits& limits = {});
