#pragma once

#include "data/Recordset.h"

#include <QSqlDatabase>

#include <atomic>
#include <functional>

// How much of a result to read, and the signs a read on a thread of its own gives and takes.
struct SqliteReadLimits
{
    int maxRows = -1; // read only that many rows (all when negative) ...
    bool* complete = nullptr; // ... and say here whether they are all
    const std::atomic<bool>* stop = nullptr; // once set, the read ends with SQLITE_INTERRUPT
    std::atomic<int>* rowsRead = nullptr; // the rows read so far, for a progress display
};

// Reads a query's whole result straight from the SQLite library under Qt's SQLite connection into
// a column store, without a QVariant per value on the way. The fields and values are those Qt's
// driver hands back for the same statement (the same type codes, integers as qint64, reals as
// double, texts as QString, nulls as null texts). Raises DbError with the engine's text.
// afterFirstStep, when given, runs once the statement has run to its first row (or its end).
RecordsetPtr readSqliteResult(const QSqlDatabase& db, const QString& statement,
    const std::function<void()>& afterFirstStep = {}, const SqliteReadLimits& limits = {});

// True when the connection is Qt's SQLite driver on the library this program links.
bool canReadSqliteDirectly(const QSqlDatabase& db);
