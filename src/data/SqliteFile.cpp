#include "data/SqliteFile.h"

#include "data/DbError.h"

#include <QFile>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyRetries = 100; // a backup step that meets a writer's lock waits up to ~5 s more
constexpr int kBusyRetryMs = 50;

void distrust(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

} // namespace

SqliteFile::SqliteFile(const QString& file, int flags, Trust trust)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = error();
        sqlite3_close_v2(m_db);
        throw DbError(rc, QStringLiteral("无法打开数据库文件“%1”：%2").arg(file, why));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (trust == Trust::Untrusted)
        distrust(m_db);
}

SqliteFile::~SqliteFile() { sqlite3_close_v2(m_db); }

QString SqliteFile::error() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("内存不足");
}

void SqliteFile::exec(const QString& sql, const QString& what) const
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = message ? QString::fromUtf8(message) : error();
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DbError(rc, what + ((rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR ? sqliteReason(rc) : text));
}

QList<QStringList> SqliteFile::rows(const QString& sql, const QStringList& bound) const
{
    sqlite3_stmt* stmt = nullptr;
    QList<QStringList> out;
    int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < bound.size(); ++i)
        rc = sqlite3_bind_text(stmt, i + 1, bound[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                        ? QString()
                        : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
            out << row;
        }
    const QString why = error();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(rc, why);
    return out;
}

QStringList SqliteFile::column(const QString& sql, const QStringList& bound) const
{
    QStringList out;
    for (const QStringList& row : rows(sql, bound))
        out << row.value(0);
    return out;
}

void copyPages(const SqliteFile& from, const SqliteFile& to, const std::atomic<bool>* stop)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_errcode(to.handle()), QStringLiteral("无法开始复制数据库：%1").arg(to.error()));
    constexpr int kPagesPerStep = 1024; // about 4 MB: a stop is seen within milliseconds
    int rc = SQLITE_OK;
    bool stopped = false;
    for (int retries = kBusyRetries;;) {
        if (stop && stop->load()) {
            stopped = true;
            break;
        }
        rc = sqlite3_backup_step(backup, stop ? kPagesPerStep : -1);
        if (rc == SQLITE_OK)
            continue;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || retries-- == 0)
            break;
        sqlite3_sleep(kBusyRetryMs);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (stopped)
        throw DbError(-1, QStringLiteral("复制数据库已停止。"));
    if (rc != SQLITE_DONE)
        throw DbError(rc, QStringLiteral("复制数据库失败：%1").arg(sqliteReason(rc)));
    if (finished != SQLITE_OK)
        throw DbError(finished, QStringLiteral("复制数据库失败：%1").arg(sqliteReason(finished)));
}

QString sqliteReason(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错（磁盘可能已满，或文件超出了允许的大小）");
    default:
        return QString::fromUtf8(sqlite3_errstr(rc));
    }
}

QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
