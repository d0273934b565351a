#include "data/ColumnStore.h"

#include <cstring>

ColumnStore::ColumnStore(int columns)
    : m_columns(std::size_t(columns))
{
}
ColumnStore::ColumnStore(ColumnStore&&) noexcept = default;
ColumnStore& ColumnStore::operator=(ColumnStore&&) noexcept = default;
ColumnStore::~ColumnStore() = default;

qint64 ColumnStore::integer(int row, int column) const
{
    qint64 v;
    std::memcpy(&v, &m_columns[column].cells[row], sizeof v);
    return v;
}

double ColumnStore::real(int row, int column) const
{
    double v;
    std::memcpy(&v, &m_columns[column].cells[row], sizeof v);
    return v;
}

bool ColumnStore::only(int column, Kind kind) const
{
    const Column& c = m_columns[column];
    for (int k = 0; k < 6; ++k)
        if (c.hasKind[k] && Kind(k) != kind && Kind(k) != Kind::NullText)
            return false;
    return true;
}

bool ColumnStore::onlyNumbers(int column) const
{
    const Column& c = m_columns[column];
    return !c.hasKind[int(Kind::Text)] && !c.hasKind[int(Kind::Other)];
}

QVariant ColumnStore::value(int row, int column) const
{
    const Column& c = m_columns[column];
    switch (c.kinds[row]) {
    case Kind::NullText:
        return QVariant(QMetaType::fromType<QString>());
    case Kind::Integer:
        return QVariant(integer(row, column));
    case Kind::Int32:
        return QVariant(int(integer(row, column)));
    case Kind::Real:
        return QVariant(real(row, column));
    case Kind::Text:
        return QVariant(c.texts[qsizetype(c.cells[row])]);
    case Kind::Other:
        return c.others[qsizetype(c.cells[row])];
    }
    return QVariant();
}

void ColumnStore::reserve(int rows)
{
    for (Column& c : m_columns) {
        c.kinds.reserve(std::size_t(rows));
        c.cells.reserve(std::size_t(rows));
    }
}

void ColumnStore::push(Column& c, Kind kind, quint64 slot)
{
    c.kinds.push_back(kind);
    c.cells.push_back(slot);
    c.hasKind[int(kind)] = true;
}

void ColumnStore::appendNull(int column) { push(m_columns[column], Kind::NullText, 0); }

void ColumnStore::appendInteger(int column, qint64 v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    push(m_columns[column], Kind::Integer, bits);
}

void ColumnStore::appendReal(int column, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    push(m_columns[column], Kind::Real, bits);
}

void ColumnStore::appendInt32(int column, int v)
{
    const qint64 wide = v;
    quint64 bits;
    std::memcpy(&bits, &wide, sizeof bits);
    push(m_columns[column], Kind::Int32, bits);
}

quint32 ColumnStore::intern(Column& c, const QString& text)
{
    const auto at = c.textIndex.constFind(text);
    if (at != c.textIndex.constEnd())
        return *at;
    const quint32 index = quint32(c.texts.size());
    c.textIndex.insert(text, index);
    c.texts.append(text);
    return index;
}

void ColumnStore::appendText(int column, const QString& text)
{
    Column& c = m_columns[column];
    push(c, Kind::Text, intern(c, text));
}

void ColumnStore::appendUtf8(int column, const char* text, int bytes)
{
    Column& c = m_columns[column];
    const std::string_view key(text, std::size_t(bytes));
    if (c.hasLastUtf8 && key == c.lastUtf8) {
        push(c, Kind::Text, c.lastUtf8Index);
        return;
    }
    quint32 index;
    const auto found = c.utf8Index.find(key);
    if (found != c.utf8Index.end()) {
        index = found->second;
    } else {
        index = intern(c, QString::fromUtf8(text, bytes));
        c.utf8Keys.emplace_back(key);
        c.utf8Index.emplace(std::string_view(c.utf8Keys.back()), index);
    }
    c.lastUtf8.assign(key);
    c.lastUtf8Index = index;
    c.hasLastUtf8 = true;
    push(c, Kind::Text, index);
}

void ColumnStore::appendVariant(int column, const QVariant& v)
{
    Column& c = m_columns[column];
    const int type = v.metaType().id();
    if (v.isValid() && v.isNull() && type == QMetaType::QString)
        return appendNull(column);
    if (!v.isNull()) {
        switch (type) {
        case QMetaType::LongLong:
            return appendInteger(column, v.toLongLong());
        case QMetaType::Int:
            return appendInt32(column, v.toInt());
        case QMetaType::Double:
            return appendReal(column, v.toDouble());
        case QMetaType::QString:
            return appendText(column, v.toString());
        default:
            break;
        }
    }
    push(c, Kind::Other, quint64(c.others.size()));
    c.others.append(v);
}

void ColumnStore::finishBuilding()
{
    for (Column& c : m_columns) {
        c.utf8Index = {};
        c.utf8Keys = {};
        c.textIndex = {};
        c.lastUtf8 = {};
        c.hasLastUtf8 = false;
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
    }
}

void ColumnStore::setAll(int column, const QString& text)
{
    Column& c = m_columns[column];
    c.texts = { text };
    c.others.clear();
    std::fill(c.kinds.begin(), c.kinds.end(), Kind::Text);
    std::fill(c.cells.begin(), c.cells.end(), 0);
    for (bool& k : c.hasKind)
        k = false;
    c.hasKind[int(Kind::Text)] = m_rows > 0;
}

void ColumnStore::mapTexts(int column, const std::function<QString(const QString&)>& fn)
{
    for (QString& text : m_columns[column].texts)
        text = fn(text);
}

qint64 ColumnStore::bytes() const
{
    qint64 total = 0;
    for (const Column& c : m_columns) {
        total += qint64(c.kinds.capacity() * sizeof(Kind) + c.cells.capacity() * sizeof(quint64));
        for (const QString& t : c.texts)
            total += qint64(sizeof(QString)) + t.size() * 2;
        total += c.others.size() * qint64(sizeof(QVariant));
    }
    return total;
}
