#include "data/AdoType.h"

namespace AdoType {

int fromMetaType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
        return SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return BigInt;
    case QMetaType::Float:
        return Single;
    case QMetaType::Double:
        return Double;
    case QMetaType::Bool:
        return Boolean;
    case QMetaType::QDate:
        return Date;
    case QMetaType::QDateTime:
        return DBTimeStamp;
    case QMetaType::QByteArray:
        return LongVarBinary;
    case QMetaType::QString:
        return VarWChar;
    default:
        return Empty;
    }
}

} // namespace AdoType
