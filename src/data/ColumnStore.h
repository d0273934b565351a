#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The values of a result, column by column: each distinct text of a column stored once (a score
// list repeats a handful of subjects and terms a million times), numbers unboxed, anything else
// as it came. Rows are appended whole, column by column; a built store only changes by setAll().
class ColumnStore
{
public:
    enum class Kind : quint8 {
        NullText, // a database null (a null text, as the drivers hand it back)
        Integer, // a qint64
        Int32, // an int, as some drivers hand back whole numbers
        Real,
        Text,
        Other, // kept as its QVariant: dates, blobs, nulls of other types, Empty
    };

    explicit ColumnStore(int columns = 0);
    ColumnStore(ColumnStore&&) noexcept;
    ColumnStore& operator=(ColumnStore&&) noexcept;
    ~ColumnStore();

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }

    Kind kind(int row, int column) const { return m_columns[column].kinds[row]; }
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    // For a Text value: its number among the column's distinct texts.
    int textIndex(int row, int column) const { return int(m_columns[column].cells[row]); }
    int textCount(int column) const { return int(m_columns[column].texts.size()); }
    const QString& text(int column, int index) const { return m_columns[column].texts[index]; }
    // True when every value of the column is a null or of the given kind.
    bool only(int column, Kind kind) const;
    // True when every value of the column is a null or a number.
    bool onlyNumbers(int column) const;

    QVariant value(int row, int column) const;

    // A column's kinds and cells (a number's bits, a text's index) as arrays, for loops over a column.
    const Kind* kinds(int column) const { return m_columns[column].kinds.data(); }
    const quint64* cells(int column) const { return m_columns[column].cells.data(); }

    void reserve(int rows);
    void appendNull(int column);
    void appendInteger(int column, qint64 v);
    void appendInt32(int column, int v);
    void appendReal(int column, double v);
    void appendText(int column, const QString& text);
    void appendUtf8(int column, const char* text, int bytes);
    void appendVariant(int column, const QVariant& v);
    void finishRow() { ++m_rows; }
    // Drops what only building needs (the indexes of the distinct texts).
    void finishBuilding();

    // Every value of the column becomes this text.
    void setAll(int column, const QString& text);
    // Each distinct text of the column becomes fn(text); other values stay. Once per distinct text,
    // so a column that repeats a few texts over many rows costs a few calls.
    void mapTexts(int column, const std::function<QString(const QString&)>& fn);

    // The bytes the values take (the store's own arrays and texts).
    qint64 bytes() const;

private:
    struct Column
    {
        std::vector<Kind> kinds;
        std::vector<quint64> cells; // a number's bits, a text's index, an index into others
        QList<QString> texts;
        QList<QVariant> others;
        bool hasKind[6] = {};
        // While building: the distinct texts by their UTF-8 bytes and by themselves.
        std::unordered_map<std::string_view, quint32> utf8Index;
        std::deque<std::string> utf8Keys;
        QHash<QString, quint32> textIndex;
        std::string lastUtf8; // the previous text, which repeats in runs
        quint32 lastUtf8Index = 0;
        bool hasLastUtf8 = false;
    };
    void push(Column& c, Kind kind, quint64 slot);
    quint32 intern(Column& c, const QString& text);

    std::vector<Column> m_columns;
    int m_rows = 0;
};
