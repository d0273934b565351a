#pragma once

// Maps the SQL type codes an ODBC driver reports for a column onto the type codes
// the list windows filter by, so a SQL Server table filters as the embedded one.
namespace OdbcTypes {
int adoTypeFromSqlType(int sqlType);
}
