#include "data/Recordset.h"

#include "data/DbError.h"
#include "data/RecordFilter.h"
#include "data/Value.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace {
constexpr int kClosedObject = 3704;
constexpr int kNoCurrentRecord = 3021;
constexpr int kNoSuchField = 3265;
} // namespace

Recordset::Recordset(QVector<FieldInfo> fields, ColumnStore values)
    : m_fields(std::move(fields))
    , m_values(std::move(values))
{
    m_passing.resize(m_values.rowCount());
    std::iota(m_passing.begin(), m_passing.end(), 0);
    m_view = m_passing;
}

namespace {
ColumnStore storeOf(int columns, const QVector<QVector<QVariant>>& rows)
{
    ColumnStore store(columns);
    store.reserve(int(rows.size()));
    for (const QVector<QVariant>& row : rows) {
        for (int c = 0; c < columns; ++c)
            store.appendVariant(c, row.value(c));
        store.finishRow();
    }
    store.finishBuilding();
    return store;
}
} // namespace

Recordset::Recordset(QVector<FieldInfo> fields, const QVector<QVector<QVariant>>& rows)
    : Recordset(fields, storeOf(int(fields.size()), rows))
{
}

void Recordset::ensureOpen() const
{
    if (!m_open)
        throw DbError(kClosedObject, QStringLiteral("对象关闭时，不允许操作。"));
}

void Recordset::ensureRecord() const
{
    ensureOpen();
    if (Bof() || Eof())
        throw DbError(kNoCurrentRecord,
            QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"));
}

void Recordset::Close()
{
    ensureOpen();
    emit viewAboutToChange();
    m_open = false;
    m_view.clear();
    m_passing.clear();
    m_values = ColumnStore();
    emit viewChanged();
}

int Recordset::RecordCount() const
{
    ensureOpen();
    return int(m_view.size());
}

bool Recordset::Eof() const { return m_view.isEmpty() || m_pos >= m_view.size(); }
bool Recordset::Bof() const { return m_view.isEmpty() || m_pos < 0; }

void Recordset::MoveFirst()
{
    ensureOpen();
    m_pos = 0;
}

void Recordset::MoveLast()
{
    ensureOpen();
    m_pos = int(m_view.size()) - 1;
}

void Recordset::MoveNext()
{
    ensureOpen();
    if (Eof())
        throw DbError(kNoCurrentRecord, QStringLiteral("已到记录集末尾，无法再移动。"));
    ++m_pos;
}

void Recordset::MovePrevious()
{
    ensureOpen();
    if (Bof())
        throw DbError(kNoCurrentRecord, QStringLiteral("已到记录集开头，无法再移动。"));
    --m_pos;
}

int Recordset::fieldCount() const { return int(m_fields.size()); }

const FieldInfo& Recordset::field(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw DbError(kNoSuchField, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    return m_fields.at(index);
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int fieldIndex) const
{
    ensureRecord();
    field(fieldIndex);
    return m_values.value(m_view.at(m_pos), fieldIndex);
}

QVariant Recordset::value(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DbError(kNoSuchField, QStringLiteral("在对应所需名称或序数的集合中，未找到项目“%1”。").arg(fieldName));
    return value(index);
}

QVariant Recordset::valueAt(int viewRow, int fieldIndex) const
{
    return m_values.value(m_view.at(viewRow), fieldIndex);
}

void Recordset::setFilter(const QString& expression)
{
    ensureOpen();
    // Parse both first: an expression that cannot be applied leaves the view as it was.
    RecordFilter filter;
    if (!expression.trimmed().isEmpty())
        filter = RecordFilter::parse(expression, m_fields);
    QVector<std::pair<int, bool>> keys;
    if (!m_sort.trimmed().isEmpty())
        keys = parseSortExpression(m_sort, m_fields);
    QVector<int> passing = filter.passingRows(m_values);
    QVector<int> view = keys.isEmpty() ? passing : sorted(passing, keys);
    m_passing = std::move(passing);
    m_filter = expression;
    showView(std::move(view));
}

void Recordset::setSort(const QString& expression)
{
    ensureOpen();
    QVector<std::pair<int, bool>> keys;
    if (!expression.trimmed().isEmpty())
        keys = parseSortExpression(expression, m_fields);
    QVector<int> view = keys.isEmpty() ? m_passing : sorted(m_passing, keys);
    m_sort = expression;
    showView(std::move(view));
}

void Recordset::showView(QVector<int> view)
{
    emit viewAboutToChange();
    m_view = std::move(view);
    m_pos = 0;
    emit viewChanged();
}

QVector<int> Recordset::sorted(QVector<int> rows, const QVector<std::pair<int, bool>>& keys) const
{
    // Keys are worked out once per row, not once per comparison: a column of texts (and nulls) by
    // the rank of each distinct text, a column of numbers (and nulls) by the number; a column of
    // mixed kinds by the general rule.
    struct Key
    {
        int rank; // 0 null, 1 number, 2 date/time, 3 text: the order of compareValues across kinds
        double number; // the number, the date's milliseconds or the text's rank among the column's texts
    };
    std::vector<std::vector<Key>> table(keys.size());
    std::vector<bool> general(keys.size(), false);
    for (int k = 0; k < keys.size(); ++k) {
        const int column = keys[k].first;
        std::vector<Key>& key = table[k];
        key.resize(std::size_t(m_values.rowCount()));
        if (m_values.only(column, ColumnStore::Kind::Text)) {
            // Equal texts (compared case-folded) share a rank.
            const int n = m_values.textCount(column);
            QVector<QString> folded(n);
            QVector<int> order(n);
            for (int t = 0; t < n; ++t)
                folded[t] = m_values.text(column, t).toCaseFolded();
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int a, int b) { return folded[a].compare(folded[b]) < 0; });
            std::vector<double> rankOf(static_cast<std::size_t>(n));
            double rank = 0;
            for (int i = 0; i < n; ++i) {
                if (i > 0 && folded[order[i]] != folded[order[i - 1]])
                    ++rank;
                rankOf[std::size_t(order[i])] = rank;
            }
            for (int row : rows)
                key[row] = m_values.kind(row, column) == ColumnStore::Kind::Text
                    ? Key { 3, rankOf[std::size_t(m_values.textIndex(row, column))] }
                    : Key { 0, 0 };
        } else if (m_values.onlyNumbers(column)) {
            for (int row : rows) {
                switch (m_values.kind(row, column)) {
                case ColumnStore::Kind::Integer:
                case ColumnStore::Kind::Int32:
                    key[row] = Key { 1, double(m_values.integer(row, column)) };
                    break;
                case ColumnStore::Kind::Real:
                    key[row] = Key { 1, m_values.real(row, column) };
                    break;
                default:
                    key[row] = Key { 0, 0 };
                }
            }
        } else {
            general[k] = true;
        }
    }
    if (keys.size() == 1 && !general[0]) {
        // One key: nulls apart (they come first ascending, last descending, in their order), the
        // other rows sorted beside their key in one piece of memory.
        struct Entry
        {
            double key;
            int row;
        };
        std::vector<Entry> entries;
        QVector<int> nulls;
        entries.reserve(std::size_t(rows.size()));
        for (int row : rows) {
            const Key& k = table[0][std::size_t(row)];
            if (k.rank == 0)
                nulls.append(row);
            else
                entries.push_back({ k.number, row });
        }
        if (keys[0].second)
            std::stable_sort(
                entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return b.key < a.key; });
        else
            std::stable_sort(
                entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        qsizetype at = 0;
        if (!keys[0].second)
            for (int row : nulls)
                rows[at++] = row;
        for (const Entry& e : entries)
            rows[at++] = e.row;
        if (keys[0].second)
            for (int row : nulls)
                rows[at++] = row;
        return rows;
    }
    const auto compareGeneral
        = [&](int column, int a, int b) { return compareValues(m_values.value(a, column), m_values.value(b, column)); };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (int k = 0; k < keys.size(); ++k) {
            int c;
            if (general[k]) {
                c = compareGeneral(keys[k].first, a, b);
            } else {
                const Key& x = table[k][a];
                const Key& y = table[k][b];
                if (x.rank != y.rank)
                    c = x.rank < y.rank ? -1 : 1;
                else
                    c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            }
            if (c != 0)
                return keys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
    return rows;
}

void Recordset::maskField(const QString& fieldName, const QString& mask)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return;
    m_values.setAll(index, mask);
}

void Recordset::mapFieldTexts(const QString& fieldName, const std::function<QString(const QString&)>& fn)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return;
    m_values.mapTexts(index, fn);
}
