#pragma once

#include <QHash>
#include <QString>

class Database;

// Full marks per subject, kept in the table 科目满分. A subject without a row, or a database
// without the table (one made before it existed, a server not yet given it), has 100.
namespace FullMarks {

constexpr double kDefault = 100.0;

// Every stored full mark by subject; empty when the table is missing.
QHash<QString, double> all(Database& db);

// The full mark of one subject.
double of(Database& db, const QString& subject);
// The same from marks already read with all().
double of(const QHash<QString, double>& marks, const QString& subject);

// Stores the full marks of the given subjects in one transaction, replacing their rows.
// Raises DbError (nothing written) when the table is missing or a statement fails.
void store(Database& db, const QHash<QString, double>& marks);

} // namespace FullMarks
