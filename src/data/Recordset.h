#pragma once

#include "data/ColumnStore.h"
#include "data/FieldInfo.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// A client-side result set: the whole result held in memory, with an exact
// record count, a cursor (BOF before the first record, EOF after the last),
// and a filter and a sort applied on the client. Everything that reads it (the
// cursor, the grid model, the export) sees the current view: the rows that
// pass the filter, in sort order.
class Recordset : public QObject
{
    Q_OBJECT
public:
    Recordset(QVector<FieldInfo> fields, ColumnStore values);
    Recordset(QVector<FieldInfo> fields, const QVector<QVector<QVariant>>& rows);

    bool isOpen() const { return m_open; }
    void Close();

    int RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    int position() const { return m_pos; } // index into the view; -1 at BOF, RecordCount() at EOF

    int fieldCount() const;
    const FieldInfo& field(int index) const;
    // Index of the field with that name (case-insensitive, as the data access layer matches), or -1.
    int fieldIndex(const QString& name) const;

    // The current record's value; raises DbError at BOF or EOF, or for an unknown field.
    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;

    // The value at a row of the current view (0-based), for models and exports.
    QVariant valueAt(int viewRow, int field) const;

    // Filter expressions: comparisons "[field] op value" (op one of = <> < > <= >= like), joined
    // with and/or, parentheses allowed; text values in single quotes ('' for a quote), numbers bare,
    // dates between #. An empty text removes the filter. Raises DbError for an expression it cannot apply.
    QString Filter() const { return m_filter; }
    void setFilter(const QString& expression);

    // Sort expressions: "[field] ASC|DESC" items separated by commas. Empty removes the sort. A sort
    // orders the rows that pass the filter; it does not filter again.
    QString Sort() const { return m_sort; }
    void setSort(const QString& expression);

    // All values as stored, in the order read (neither filtered nor sorted), for whole-result work.
    const ColumnStore& storedValues() const { return m_values; }

    // Replaces every value of a column with a fixed text (the administrator list shows no passwords).
    void maskField(const QString& fieldName, const QString& mask);
    // Shows each text of a column as fn makes it (a stored UTC time in local time), once per
    // distinct text; numbers and nulls stay.
    void mapFieldTexts(const QString& fieldName, const std::function<QString(const QString&)>& fn);

signals:
    void viewAboutToChange();
    void viewChanged();

private:
    void showView(QVector<int> view);
    QVector<int> sorted(QVector<int> rows, const QVector<std::pair<int, bool>>& keys) const;
    void ensureOpen() const;
    void ensureRecord() const;

    QVector<FieldInfo> m_fields;
    ColumnStore m_values;
    QVector<int> m_passing; // the rows that pass the filter, in their own order
    QVector<int> m_view; // those rows in sort order
    QString m_filter;
    QString m_sort;
    int m_pos = 0;
    bool m_open = true;
};

using RecordsetPtr = std::shared_ptr<Recordset>;
