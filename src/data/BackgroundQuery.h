#pragma once

#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/ServerResultReader.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class QThread;

// A query read on a thread of its own, over a connection of its own, while the window that asked
// stays responsive: a read-only one to the embedded database file (in write-ahead logging, so the
// read neither waits for the program's own writes nor holds them up), or one to the same server as
// the program's own connection, with its settings and account. finished() arrives on the thread
// that started the read.
class BackgroundQuery : public QObject
{
    Q_OBJECT
public:
    // statement as the database object sends it (prepared for SQLite); with firstRows, only that
    // many rows are read (complete() says whether they were all).
    BackgroundQuery(
        const QString& databaseFile, const QString& statement, int firstRows = -1, QObject* parent = nullptr);
    // A server connection made like the named one (QSqlDatabase::cloneDatabase), on the read's thread.
    struct LikeConnection
    {
        QString connectionName;
        ServerDriver driver;
        QString setup = {}; // run first on the new connection (the role the program's own acts as)
    };
    BackgroundQuery(const LikeConnection& like, const QString& statement, QObject* parent = nullptr);
    // A read still running is stopped; its connection is gone when this returns.
    ~BackgroundQuery() override;

    // The rows read so far.
    int rowsRead() const { return m_rowsRead.load(std::memory_order_relaxed); }
    // Waits for the read and hands over its result (once); raises the read's DbError.
    RecordsetPtr take();
    // After take(): whether the rows read are all the statement's.
    bool complete() const { return m_complete; }

signals:
    void finished();

private:
    // Runs read on a thread of its own; the result is moved to the thread that made this object.
    void start(std::function<RecordsetPtr()> read);

    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_rowsRead { 0 };
    RecordsetPtr m_result;
    bool m_complete = true;
    std::optional<DbError> m_error;
};
