#pragma once

#include "data/Recordset.h"
#include "data/ResultReadLimits.h"

#include <QSqlDatabase>

#include <functional>

// Reads a query's whole result straight from the SQLite library under Qt's SQLite connection into
// a column store, without a QVariant per value on the way. The fields and values are those Qt's
// driver hands back for the same statement (the same type codes, integers as qint64, reals as
// double, texts as QString, nulls as null texts). Raises DbError with the engine's text.
// A stop asked for ends the read with SQLITE_INTERRUPT. afterFirstStep, when given, runs once the statement has run to
// its first row (or its end).
RecordsetPtr readSqliteResult(const QSqlDatabase& db, const QString& statement,
    const std::function<void()>& afterFirstStep = {}, const ResultReadLimits& limits = {});

struct sqlite3;
// The library's own handle of a connection of Qt's SQLite driver; nullptr for any other.
sqlite3* sqliteHandleOf(const QSqlDatabase& db);

// True when the connection is Qt's SQLite driver on the library this program links.
bool canReadSqliteDirectly(const QSqlDatabase& db);
