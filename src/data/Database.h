#pragma once

#include "data/ConnectionSettings.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>

class QSqlField;

// The cursor and lock types of the original data access layer, with its codes.
enum class CursorType { Keyset = 1 };
enum class LockType { Optimistic = 3 };

// What creating the database object needs of the user: the four first-run input
// boxes and the failure message. The shell supplies it over its message gateway.
class ConnectionUi
{
public:
    virtual ~ConnectionUi() = default;
    // An input box titled with the product banner; Cancel yields the empty text.
    virtual QString inputBox(const QString& prompt, const QString& defaultText) = 0;
    // An information message box (style 64) with the error's description.
    virtual void showError(const QString& description) = 0;
    // A question (style 36); true for 是: the user wants the attempt repeated.
    virtual bool askRetry(const QString& question) = 0;
    // The network file system a folder lies on; empty for a local disk.
    virtual QString networkFileSystem(const QString& /*folder*/) { return QString(); }
};

// The one database object: owns the single connection, opened on creation from the
// settings file (asking for the settings when SqlUser is empty), and runs every query
// and statement. Provider errors are raised as DbError.
class Database
{
public:
    explicit Database(ConnectionUi& ui);
    // A second connection for reads only, to the server the settings name (a standby of the
    // program's server): no prompts, no schema made, every transaction read-only on the server, so
    // that a write reaching it is refused there. Raises DbError when it cannot connect.
    static std::unique_ptr<Database> openForReads(const ConnectionSettings& settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a SELECT and returns its whole result as a client-side result set. The text is
    // trimmed and ";" outside quoted literals is removed. Cursor and lock type are accepted
    // as the callers pass them; the result is always scrollable with an exact count.
    RecordsetPtr OpenRecordset(
        const QString& statement, CursorType cursorType = CursorType::Keyset, LockType lockType = LockType::Optimistic);

    // The same, for a result that replaces one the caller holds: releaseOld runs once the
    // statement has been accepted and before its rows are read, so that the caller can let its old
    // result go (never two large results at once) yet keep it when the statement fails.
    RecordsetPtr OpenRecordsetReplacing(const QString& statement, const std::function<void()>& releaseOld);

    // The first rows of a result that may be long, for a window's first screen: *complete says
    // whether they are all.
    RecordsetPtr OpenRecordsetFirstRows(
        const QString& statement, int rows, bool* complete, const std::function<void()>& releaseOld = {});
    // The whole result read on a thread of its own over a connection of its own (to the same file,
    // or to the same server as the same account), for the rest of a long result; nullptr where that
    // cannot be done (a database held in memory).
    std::unique_ptr<class BackgroundQuery> readInBackground(const QString& statement);
    // Its first rows alone, the same way, for a long result read again while its rows stay shown;
    // nullptr where that cannot be done (also on a server, whose first rows are read at once).
    std::unique_ptr<class BackgroundQuery> readFirstRowsInBackground(const QString& statement, int rows);

    // A connection of its own to the same database, as the same account, for work on a thread of
    // its own (an import that reads and writes while its window stays responsive): the maker is
    // called on that thread, and what it makes is used and dropped there; it raises DbError when it
    // cannot connect. Empty where no second connection can be made (a database held in memory, an
    // embedded file on a network folder, opened for this computer alone).
    std::function<std::unique_ptr<Database>()> anotherConnection() const;

    // Runs a statement without result (INSERT, UPDATE, DELETE) exactly as given.
    void ExeSql(const QString& statement);
    // A server's own command, sent as written (no dialect rewrites: a quoted role name stays as it
    // is); the statement log shows `shown` where one is given, so that a password's verifier stays
    // out of it.
    void ExeServerSql(const QString& statement, const QString& shown = QString());

    // The PostgreSQL role the connection acts as (SET ROLE; empty: the connection's own user), from
    // now on, after a reconnection and on the connections of background reads too.
    void setServerRole(const QString& quotedRole);
    const QString& serverRole() const { return m_serverRole; }
    // A password as a PostgreSQL server stores it (a SCRAM-SHA-256 verifier), made by libpq on this
    // connection, so that the password itself never reaches the server or a log.
    QString serverPasswordVerifier(const QString& role, const QString& password);

    // Adds rows to a table, each value (text, integer or NULL as an invalid QVariant) bound on the
    // embedded file, where one prepared statement runs once per row, or quoted by SqlText on a
    // server, where statements of many rows each save round trips. The statement log shows the rows
    // as statements of 200 rows in either case.
    void InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

    // One transaction around statements that must be written together. On the embedded
    // database it takes the write lock at once (waiting up to the busy timeout), so what it
    // reads stays true until it commits.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    bool isOpen() const;
    // What the connection was made with (the server password included: a second connection to a
    // standby logs in as the same account).
    const ConnectionSettings& settings() const { return m_settings; }
    // Where a read goes when this connection cannot reach its server (lost, or not made again): the
    // handler is told why and gives the database that reads instead, or nullptr to raise the error.
    void setReadFallback(std::function<Database*(const QString& why)> fallback);
    // The connection was made for reads only (openForReads).
    bool readsOnly() const { return m_readsOnly; }
    // The embedded database's file; empty on a server.
    QString embeddedFile() const;
    SqlDialect dialect() const { return m_dialect; }

    // Every statement sent to the database, as sent (tests read it).
    static void setStatementLog(std::function<void(const QString&)> log);

    // How long a statement on the embedded database waits for another program's lock (5 s).
    static void setBusyTimeout(int milliseconds);

private:
    struct ForReads
    {
    };
    Database(const ConnectionSettings& settings, ForReads);
    // What anotherConnection's connection is made like.
    struct Likeness
    {
        ConnectionSettings settings;
        QString cloneOf; // the server connection copied (ODBC); empty: made anew
        SqlDialect dialect;
        QString role;
        QString file; // the embedded file
    };
    explicit Database(const Likeness& like);
    RecordsetPtr openReplacingHere(const QString& statement, const std::function<void()>& releaseOld);
    void connect(const ConnectionSettings& settings);
    void closeConnection();
    void openEmbedded(const ConnectionSettings& settings);
    void openOdbc(const ConnectionSettings& settings);
    void openPostgres(const ConnectionSettings& settings);
    QString prepare(const QString& statement) const;
    // Raises DbError when there is no connection; a server connection lost since the last statement
    // is opened again first (outside a transaction: one that was open is gone with the connection).
    void ensureOpen();
    [[noreturn]] void raise(const class QSqlError& error) const;
    bool isOdbc() const;
    RecordsetPtr readFromServer(
        const QString& sql, const std::function<void()>& releaseOld, const struct ResultReadLimits& limits);
    // The embedded file read beside this connection (rows < 0: all); nullptr where it cannot be.
    std::unique_ptr<class BackgroundQuery> readFileInBackground(const QString& statement, int rows);

    QString m_connectionName;
    QSqlDatabase m_db;
    SqlDialect m_dialect = SqlDialect::Sqlite;
    ConnectionUi* m_ui = nullptr; // while connecting
    // The embedded file on a network folder, opened for this computer alone: no write-ahead log,
    // so no second connection reads beside the first.
    bool m_withoutWal = false;
    mutable bool m_lost = false; // the server's connection broke during the last statement
    bool m_inTransaction = false;
    bool m_serverConnected = false; // a server connection was made: a broken one is made again
    QString m_serverRole; // SET ROLE after every (re)connection; empty: none
    bool m_readsOnly = false;
    ConnectionSettings m_settings;
    std::function<Database*(const QString&)> m_readFallback;
};

// A transaction for one block: commit() ends it; leaving the block otherwise (a DbError
// included) rolls it back, so nothing is written half.
class DbTransaction
{
public:
    explicit DbTransaction(Database& db)
        : m_db(db)
    {
        m_db.BeginTrans();
    }
    ~DbTransaction()
    {
        if (m_open)
            m_db.RollbackTrans();
    }
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    void commit()
    {
        m_db.CommitTrans();
        m_open = false;
    }

private:
    Database& m_db;
    bool m_open = true;
};
