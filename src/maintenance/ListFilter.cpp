#include "maintenance/ListFilter.h"

#include "data/AdoType.h"

namespace {
// The date filter's delimiter; empty, so a date filter reads like a number filter.
const QString kDateDelimiter;
} // namespace

std::optional<QString> listFilterExpression(const QString& field, const QString& value, int typeCode)
{
    const QString column = u'[' + field + u']';
    if (typeCode == AdoType::BSTR || typeCode == AdoType::VarWChar) {
        QString quoted = value;
        quoted.replace(u'\'', QStringLiteral("''"));
        return column + QStringLiteral("  like '%") + quoted + QStringLiteral("%'");
    }
    if (typeCode >= AdoType::Empty && typeCode <= AdoType::Currency)
        return column + QStringLiteral("  = ") + value;
    if (typeCode == AdoType::Date)
        return column + QStringLiteral("  = ") + kDateDelimiter + value + kDateDelimiter;
    return std::nullopt;
}

QString listSortExpression(const QString& field, bool descending)
{
    return u'[' + field + u']' + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}
