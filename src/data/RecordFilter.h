#pragma once

#include "data/ColumnStore.h"
#include "data/FieldInfo.h"

#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// A parsed filter expression of a result set. parse() raises DbError with a
// clear description when the text is not an expression it can apply.
class RecordFilter
{
public:
    // Longer filter or sort texts, and filters with parentheses nested deeper, are refused.
    static constexpr int kMaxExpressionLength = 10000;
    static constexpr int kMaxNesting = 64;

    struct Node;

    static RecordFilter parse(const QString& expression, const QVector<FieldInfo>& fields);
    // The rows of the values that pass, in their order. The filter is worked out once for each
    // distinct text of a column, not once per row; numbers are compared as they are stored.
    QVector<int> passingRows(const ColumnStore& values) const;

    RecordFilter();
    ~RecordFilter();
    RecordFilter(RecordFilter&&) noexcept;
    RecordFilter& operator=(RecordFilter&&) noexcept;

private:
    std::unique_ptr<Node> m_root;
};

// Resolves a field name as written in an expression: exact (case-insensitive) first,
// then with surrounding blanks removed. -1 when no field has that name.
int resolveFieldName(const QString& name, const QVector<FieldInfo>& fields);

// Parses "[field] ASC, other DESC" into (field index, descending) pairs; raises DbError.
QVector<std::pair<int, bool>> parseSortExpression(const QString& expression, const QVector<FieldInfo>& fields);

// Orders two values as the sort does: nulls first, numbers numerically, text case-insensitively.
int compareValues(const QVariant& a, const QVariant& b);
