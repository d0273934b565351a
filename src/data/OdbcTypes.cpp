#include "data/OdbcTypes.h"

#include "data/AdoType.h"

namespace OdbcTypes {

int adoTypeFromSqlType(int sqlType)
{
    // ODBC's SQL_* codes (sql.h / sqlext.h / sqlucode.h), without the headers.
    switch (sqlType) {
    case -9:  // SQL_WVARCHAR (nvarchar)
    case -8:  // SQL_WCHAR (nchar)
    case -10: // SQL_WLONGVARCHAR (ntext, nvarchar(max))
        return AdoType::VarWChar;
    case 12: // SQL_VARCHAR
    case -1: // SQL_LONGVARCHAR
        return AdoType::VarChar;
    case 1: // SQL_CHAR
        return AdoType::Char;
    case 4: // SQL_INTEGER
        return AdoType::Integer;
    case 5:  // SQL_SMALLINT
    case -6: // SQL_TINYINT
        return AdoType::SmallInt;
    case -5: // SQL_BIGINT
        return AdoType::BigInt;
    case 7: // SQL_REAL
        return AdoType::Single;
    case 6: // SQL_FLOAT
    case 8: // SQL_DOUBLE
        return AdoType::Double;
    case 2: // SQL_NUMERIC
    case 3: // SQL_DECIMAL
        return AdoType::Numeric;
    case 93: // SQL_TYPE_TIMESTAMP
    case 11: // SQL_TIMESTAMP (ODBC 2)
        return AdoType::DBTimeStamp;
    case 91: // SQL_TYPE_DATE
    case 9:  // SQL_DATE
        return AdoType::Date;
    case -7: // SQL_BIT
        return AdoType::Boolean;
    case -2: // SQL_BINARY
    case -3: // SQL_VARBINARY
        return AdoType::VarBinary;
    case -4: // SQL_LONGVARBINARY
        return AdoType::LongVarBinary;
    default:
        return AdoType::Empty;
    }
}

} // namespace OdbcTypes
