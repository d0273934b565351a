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

Recordset::Recordset(QVector<FieldInfo> fields, QVector<QVector<QVariant>> rows)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
{
    m_view.resize(m_rows.size());
    std::iota(m_view.begin(), m_view.end(), 0);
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
    m_rows.clear();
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
    return m_rows.at(m_view.at(m_pos)).at(fieldIndex);
}

QVariant Recordset::value(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DbError(kNoSuchField, QStringLiteral("在对应所需名称或序数的集合中，未找到项目“%1”。").arg(fieldName));
    return value(index);
}

QVariant Recordset::valueAt(int viewRow, int fieldIndex) const { return m_rows.at(m_view.at(viewRow)).at(fieldIndex); }

void Recordset::setFilter(const QString& expression)
{
    ensureOpen();
    rebuildView(expression, m_sort);
}

void Recordset::setSort(const QString& expression)
{
    ensureOpen();
    rebuildView(m_filter, expression);
}

void Recordset::rebuildView(const QString& filterText, const QString& sortText)
{
    // Parse both first: an expression that cannot be applied leaves the view as it was.
    RecordFilter filter;
    if (!filterText.trimmed().isEmpty())
        filter = RecordFilter::parse(filterText, m_fields);
    QVector<std::pair<int, bool>> keys;
    if (!sortText.trimmed().isEmpty())
        keys = parseSortExpression(sortText, m_fields);

    QVector<int> view;
    view.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        if (filter.matches(m_rows[i]))
            view.append(i);
    if (!keys.isEmpty())
        sortView(view, keys);
    emit viewAboutToChange();
    m_view = std::move(view);
    m_filter = filterText;
    m_sort = sortText;
    m_pos = 0;
    emit viewChanged();
}

void Recordset::sortView(QVector<int>& view, const QVector<std::pair<int, bool>>& keys) const
{
    // Keys are worked out once per row, not once per comparison.
    struct Key
    {
        int rank; // 0 null, 1 number, 2 date/time, 3 text: the order of compareValues across kinds
        double number;
        QString text;
    };
    QVector<QVector<Key>> table(keys.size());
    for (int k = 0; k < keys.size(); ++k) {
        table[k].resize(m_rows.size());
        for (int row : view) {
            const QVariant& v = m_rows[row][keys[k].first];
            Key& key = table[k][row];
            if (!v.isValid() || v.isNull())
                key = Key { 0, 0, QString() };
            else if (Value::isNumber(v))
                key = Key { 1, v.toDouble(), QString() };
            else if (v.metaType().id() == QMetaType::QDateTime)
                key = Key { 2, double(v.toDateTime().toMSecsSinceEpoch()), QString() };
            else
                key = Key { 3, 0, Value::text(v).toCaseFolded() };
        }
    }
    std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
        for (int k = 0; k < keys.size(); ++k) {
            const Key& x = table[k][a];
            const Key& y = table[k][b];
            int c;
            if (x.rank == 0 || y.rank == 0)
                c = x.rank == y.rank ? 0 : (x.rank == 0 ? -1 : 1);
            else if (x.rank == 3 && y.rank == 3)
                c = x.text.compare(y.text);
            else if (x.rank == y.rank)
                c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            else // a column of mixed kinds: the general rule
                c = compareValues(m_rows[a][keys[k].first], m_rows[b][keys[k].first]);
            if (c != 0)
                return keys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
}

void Recordset::maskField(const QString& fieldName, const QString& mask)
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        return;
    for (auto& row : m_rows)
        row[index] = mask;
}
