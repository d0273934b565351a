#pragma once

#include <QString>

#include <optional>

// The filter a list window puts on its result set for "field contains / equals value",
// chosen by the field's type code: text "[F]  like '%V%'", numbers "[F]  = V", dates the
// same between date delimiters (none); other types give no filter. Quotes in V are doubled
// so that an apostrophe filters for itself.
std::optional<QString> listFilterExpression(const QString& field, const QString& value, int typeCode);

// The sort of one column: "[F] ASC" or "[F] DESC".
QString listSortExpression(const QString& field, bool descending);
