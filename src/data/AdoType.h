#pragma once

#include <QMetaType>

// The type codes of the original data access layer, which the list windows
// filter by. Only the codes this program meets are named.
namespace AdoType {
enum Code {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    BSTR = 8,
    Boolean = 11,
    Variant = 12,
    UnsignedTinyInt = 17,
    BigInt = 20,
    GUID = 72,
    Binary = 128,
    Numeric = 131,
    DBTime = 134,
    DBTimeStamp = 135,
    Char = 129,
    VarChar = 200,
    VarWChar = 202,
    VarBinary = 204,
    LongVarBinary = 205,
};

// The code for a value type as a driver reports it (SQLite: from the declared column type).
int fromMetaType(QMetaType type);
} // namespace AdoType
