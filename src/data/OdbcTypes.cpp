#include "data/OdbcTypes.h"

#include "data/AdoType.h"
#include "data/Value.h"

namespace OdbcTypes {

int adoTypeFromSqlType(int sqlType, int length, int scale)
{
    // ODBC's SQL_* codes (sql.h, sqlext.h, sqlucode.h and the SQL Server extensions), without the headers.
    // QODBC asks for ODBC 2 behaviour, so drivers answer 9, 10 and 11 for dates and times; 91 to 93 are
    // the ODBC 3 codes for the same.
    switch (sqlType) {
    case -9: // SQL_WVARCHAR: nvarchar
    case -8: // SQL_WCHAR: nchar
    case -10: // SQL_WLONGVARCHAR: ntext, nvarchar(max)
        return AdoType::VarWChar;
    case 12: // SQL_VARCHAR
    case -1: // SQL_LONGVARCHAR: text, varchar(max)
        return AdoType::VarChar;
    case 1: // SQL_CHAR
        return AdoType::Char;
    case 4: // SQL_INTEGER
        return AdoType::Integer;
    case 5: // SQL_SMALLINT
        return AdoType::SmallInt;
    case -6: // SQL_TINYINT
        return AdoType::UnsignedTinyInt;
    case -5: // SQL_BIGINT
        return AdoType::BigInt;
    case 7: // SQL_REAL
        return AdoType::Single;
    case 6: // SQL_FLOAT
    case 8: // SQL_DOUBLE
        return AdoType::Double;
    case 3: // SQL_DECIMAL: SQL Server's drivers report money as decimal(19,4), smallmoney as decimal(10,4)
        return scale == 4 && (length == 19 || length == 10) ? AdoType::Currency : AdoType::Numeric;
    case 2: // SQL_NUMERIC
        return AdoType::Numeric;
    case 11: // SQL_TIMESTAMP: datetime, datetime2, smalldatetime
    case 93: // SQL_TYPE_TIMESTAMP
        return AdoType::DBTimeStamp;
    case 9: // SQL_DATE
    case 91: // SQL_TYPE_DATE
        return AdoType::Date;
    case 10: // SQL_TIME
    case 92: // SQL_TYPE_TIME
    case -154: // SQL_SS_TIME2
        return AdoType::DBTime;
    case -7: // SQL_BIT
        return AdoType::Boolean;
    case -11: // SQL_GUID: uniqueidentifier
        return AdoType::GUID;
    case -2: // SQL_BINARY
        return AdoType::Binary;
    case -3: // SQL_VARBINARY
        return AdoType::VarBinary;
    case -4: // SQL_LONGVARBINARY: image, varbinary(max)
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
