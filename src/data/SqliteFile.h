#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

struct sqlite3;

// One SQLite connection of the backup and restore code's own, straight on libsqlite3, closed on
// every path. Errors are raised as DbError with a Chinese description.
class SqliteFile
{
public:
    // A file that may come from anywhere (one the user picked) is opened untrusted: its triggers
    // and views do not run, its schema may call no function with side effects, and it cannot be
    // made to write its own schema. The program's own files are opened trusted.
    enum class Trust { Own, Untrusted };

    SqliteFile(const QString& file, int flags, Trust trust = Trust::Own);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    QString error() const;

    // Runs statements that return no rows; raises DbError, prefixed with what, when one fails.
    void exec(const QString& sql, const QString& what = QString()) const;
    // The first column of every row of a statement, with the texts bound to ?1, ?2, …
    QStringList column(const QString& sql, const QStringList& bound = {}) const;
    // Every row of a statement as texts (NULL as a null QString), with texts bound as above.
    QList<QStringList> rows(const QString& sql, const QStringList& bound = {}) const;

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of from into to (SQLite's online backup API) in one step: one read
// transaction on the source, so the copy is the database as one moment left it, and one write
// transaction on the destination, so a failure leaves it as it was. With a stop flag the copy
// goes in steps and ends with a DbError once the flag is set; a write to the source between two
// steps starts it again, so the copy is still the database as one moment left it.
void copyPages(const SqliteFile& from, const SqliteFile& to, const std::atomic<bool>* stop = nullptr);

// SQLite's result code as the user reads it: a full disk or a failed write in Chinese.
QString sqliteReason(int rc);

// A name in double quotes, for SQL.
QString quotedName(const QString& name);
