#include "data/OdbcTypes.h"

#include "data/AdoType.h"
#include "data/Value.h"

namespace {
// ODBC's SQL_* type codes (sql.h, sqlext.h, sqlucode.h and the SQL Server extensions), without the headers.
enum SqlTypeCode {
    SQL_WVARCHAR = -9,
    SQL_WCHAR = -8,
    SQL_WLONGVARCHAR = -10,
    SQL_VARCHAR = 12,
    SQL_LONGVARCHAR = -1,
    SQL_CHAR = 1,
    SQL_INTEGER = 4,
    SQL_SMALLINT = 5,
    SQL_TINYINT = -6,
    SQL_BIGINT = -5,
    SQL_REAL = 7,
    SQL_FLOAT = 6,
    SQL_DOUBLE = 8,
    SQL_DECIMAL = 3,
    SQL_NUMERIC = 2,
    SQL_TIMESTAMP = 11,
    SQL_TYPE_TIMESTAMP = 93,
    SQL_DATE = 9,
    SQL_TYPE_DATE = 91,
    SQL_TIME = 10,
    SQL_TYPE_TIME = 92,
    SQL_SS_TIME2 = -154,
    SQL_BIT = -7,
    SQL_GUID = -11,
    SQL_BINARY = -2,
    SQL_VARBINARY = -3,
    SQL_LONGVARBINARY = -4,
};
} // namespace

namespace OdbcTypes {

int adoTypeFromSqlType(int sqlType, int length, int scale)
{
    // QODBC asks for ODBC 2 behaviour, so drivers answer 9, 10 and 11 for dates and times; 91 to 93 are
    // the ODBC 3 codes for the same.
    switch (sqlType) {
    case SQL_WVARCHAR: // nvarchar
    case SQL_WCHAR: // nchar
    case SQL_WLONGVARCHAR: // ntext, nvarchar(max)
        return AdoType::VarWChar;
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR: // text, varchar(max)
        return AdoType::VarChar;
    case SQL_CHAR:
        return AdoType::Char;
    case SQL_INTEGER:
        return AdoType::Integer;
    case SQL_SMALLINT:
        return AdoType::SmallInt;
    case SQL_TINYINT:
        return AdoType::UnsignedTinyInt;
    case SQL_BIGINT:
        return AdoType::BigInt;
    case SQL_REAL:
        return AdoType::Single;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return AdoType::Double;
    case SQL_DECIMAL: // SQL Server's drivers report money as decimal(19,4), smallmoney as decimal(10,4)
        return scale == 4 && (length == 19 || length == 10) ? AdoType::Currency : AdoType::Numeric;
    case SQL_NUMERIC:
        return AdoType::Numeric;
    case SQL_TIMESTAMP: // datetime, datetime2, smalldatetime
    case SQL_TYPE_TIMESTAMP:
        return AdoType::DBTimeStamp;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return AdoType::Date;
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_SS_TIME2:
        return AdoType::DBTime;
    case SQL_BIT:
        return AdoType::Boolean;
    case SQL_GUID: // uniqueidentifier
        return AdoType::GUID;
    case SQL_BINARY:
        return AdoType::Binary;
    case SQL_VARBINARY:
        return AdoType::VarBinary;
    case SQL_LONGVARBINARY: // image, varbinary(max)
        return AdoType::LongVarBinary;
    default: // sql_variant, xml, datetimeoffset...: a code outside the groups, so never filtered
        return AdoType::Variant;
    }
}

namespace {

bool isNumberCode(int adoType)
{
    switch (adoType) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
    case AdoType::UnsignedTinyInt:
    case AdoType::BigInt:
    case AdoType::Numeric:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant fromDriver(const QVariant& value, int adoType)
{
    if (!value.isValid())
        return Value::null();
    if (adoType == AdoType::Boolean && Value::isNumber(value)) // bit comes as 0 or 1
        return QVariant(value.toInt() != 0);
    if (value.typeId() != QMetaType::QString || !isNumberCode(adoType))
        return value;
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? QVariant(number) : value;
}

} // namespace OdbcTypes
