#pragma once

#include <QHash>
#include <QString>

class Database;

// The full mark of each subject from the table 科目满分; a subject without a row, or a database
// without the table (one made before it existed, a server not yet given it), has 100.
class FullMarks
{
public:
    static constexpr double kDefault = 100.0;

    // Reads the table in one statement; a missing table reads as no rows.
    static FullMarks read(Database& db);

    // Stores the full marks of the given subjects in one transaction, replacing their rows.
    // Raises DbError (nothing written) when the table is missing or a statement fails.
    static void store(Database& db, const QHash<QString, double>& marks);
    // The statements of store() alone, inside a transaction of the caller's.
    static void write(Database& db, const QHash<QString, double>& marks);

    double of(const QString& subject) const { return m_marks.value(subject, kDefault); }
    void set(const QString& subject, double mark) { m_marks.insert(subject, mark); }
    const QHash<QString, double>& stored() const { return m_marks; }

private:
    QHash<QString, double> m_marks;
};
