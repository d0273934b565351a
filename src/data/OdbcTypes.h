#pragma once

#include <QVariant>

// Maps the SQL type an ODBC driver reports for a column onto the type codes the list
// windows filter by, so a SQL Server table filters and sorts as the embedded one.
namespace OdbcTypes {

// sqlType is the driver's SQL_* code (QSqlField::typeID() under QODBC); length and scale
// are the column size and decimal digits (QSqlField::length() and precision()). They tell
// money (decimal 19,4) and smallmoney (decimal 10,4) from the other decimals.
int adoTypeFromSqlType(int sqlType, int length = -1, int scale = -1);

// A value as the result set keeps it. QODBC hands some numbers over as text (a real
// column, for one), which would then sort and filter as text, bit as the number 0 or 1,
// and some NULLs as no value at all (Empty) instead of Null.
QVariant fromDriver(const QVariant& value, int adoType);

} // namespace OdbcTypes
