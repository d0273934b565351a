#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <iterator>

// One imported value and what importing it does. For scores: 学号, subject, term, the exam and the
// score or mark (缺考, 免考, 缓考, 作弊 as the word); for students: 学号, 姓名 and class, the values as
// "姓名 / 班级"; for teaching assignments: the teacher, class, subject and term, Unchanged where the
// assignment is stored already (or met before in the source: it is kept once).
struct ImportItem
{
    enum Status { New, Change, Unchanged, Refused };
    int line = 0;
    Status status = Refused;
    QString number, second, third;
    QString exam; // the exam's name
    QString fourth; // an assignment's term
    qint64 examId = 0; // 0: the main exam of a term without exams, made when the import writes
    QString oldValue, newValue;
    QString reason; // why refused, or a note (a class, subject or term to be created, above full mark)
    QString stored; // the stored value the preview read (the score; 姓名 and 班级 joined by \x1f)
};

// Texts kept once however often they occur (names, values, reasons of an import's rows), each known
// by its number; 0 is the empty text.
class TextPool
{
public:
    TextPool();
    quint32 id(const QString& text);
    const QString& text(quint32 id) const { return m_texts[id]; }

private:
    QList<QString> m_texts;
    QHash<QString, quint32> m_ids;
};

// The classified rows of an import, a million of them in a few tens of megabytes: each item is a
// row of numbers into a pool of its texts, made into an ImportItem when it is asked for.
class ImportItems
{
public:
    void clear();
    void append(const ImportItem& item);
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    ImportItem at(qsizetype i) const;
    ImportItem operator[](qsizetype i) const { return at(i); }
    int lineAt(qsizetype i) const { return m_rows[i].line; }
    ImportItem::Status statusAt(qsizetype i) const { return ImportItem::Status(m_rows[i].status); }
    // The pool's numbers of an item's key texts, for keys compared without the texts.
    quint32 numberId(qsizetype i) const { return m_rows[i].number; }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ImportItem;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ImportItem;
        const_iterator(const ImportItems* items, qsizetype at)
            : m_items(items)
            , m_at(at)
        {
        }
        ImportItem operator*() const { return m_items->at(m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const ImportItems* m_items;
        qsizetype m_at;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    TextPool& pool() { return m_pool; }

private:
    struct Row
    {
        qint32 line;
        quint32 number, second, third;
        quint32 extra; // the exam's name, or an assignment's term
        quint32 oldValue, newValue, reason, stored;
        quint32 exam; // into m_examIds
        quint8 status;
        bool extraIsTerm;
    };
    QList<Row> m_rows;
    TextPool m_pool;
    QList<qint64> m_examIds = { 0 };
    QHash<qint64, quint32> m_examIndex = { { 0, 0 } };
};

// Rows of cells kept as one UTF-8 text (the refused rows of an import, to be saved as a workbook),
// each with its reason.
class CellRows
{
public:
    void clear();
    void append(const QStringList& cells, const QString& reason, int line);
    qsizetype size() const { return m_reasons.size(); }
    QStringList cellsAt(qsizetype i) const;
    const QString& reasonAt(qsizetype i) const { return m_reasons[i]; }
    int lineAt(qsizetype i) const { return m_lines[i]; }
    // Adds to the last row's reason (a class sheet's row refused for several subjects).
    void addToLastReason(const QString& more) { m_reasons.last() += more; }

private:
    QByteArray m_text; // cells joined by \x1f (a control character no imported cell holds)
    QList<qsizetype> m_starts;
    QList<QString> m_reasons;
    QList<int> m_lines;
};
