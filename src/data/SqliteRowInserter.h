#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// Runs one INSERT statement with "?" for each value once per row, prepared once, straight through
// the SQLite library under Qt's connection: many rows without a statement text per row to parse.
// Values are bound as integers (qint64, int), texts (QString) or NULL (an invalid or null QVariant).
// Raises DbError with the engine's text; the rows before the failing one stay inserted, so the
// caller's transaction decides.
void insertSqliteRows(const QSqlDatabase& db, const QString& statement, const QList<QVariantList>& rows);
