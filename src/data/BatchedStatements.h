#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Writing many rows in a few statements instead of one per row: what keeps a save of a class's
// scores or an import quick, above all on a server where every statement is a round trip. The
// values are SQL literals already (through SqlText); the statements are the same on both engines.
namespace BatchedStatements {

// "<head> (…),(…),…" with at most rowsPerStatement rows each (SQL Server takes up to 1,000),
// in the order given.
QStringList inserts(const QString& head, const QStringList& rowLiterals, int rowsPerStatement = 200);

// Sets columns[i] of the row with each ID to its values[i]: "Update <table> set c = CASE ID WHEN …
// THEN … ELSE c END, … where ID in (…)". An ID given twice takes its last values, as the updates one by
// one would leave it.
QStringList updates(const QString& table, const QStringList& columns, const QList<QPair<qint64, QStringList>>& rows,
    int rowsPerStatement = 200);

// "Delete from <table> where ID in (…)".
QStringList deletes(const QString& table, const QList<qint64>& ids, int idsPerStatement = 500);

} // namespace BatchedStatements
