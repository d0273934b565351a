#include "data/DatabaseBackup.h"

#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace DatabaseBackup {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyRetries = 100; // a backup step that meets a writer's lock waits up to ~5 s more
constexpr int kBusyRetryMs = 50;

const QString kDateTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

// One SQLite connection of our own, closed on every path.
class Connection
{
public:
    Connection(const QString& file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(rc, QStringLiteral("无法打开数据库文件“%1”：%2").arg(file, error()));
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("内存不足"); }

    // The first column of every row of a statement; raises DbError when it fails.
    QStringList column(const char* sql) const
    {
        sqlite3_stmt* stmt = nullptr;
        QStringList out;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw DbError(rc, error());
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of from into to in one step: one read transaction on the source, so the copy
// is the database as one moment left it, whatever other connections write meanwhile.
void copyPages(const Connection& from, const Connection& to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_errcode(to.handle()), QStringLiteral("无法开始复制数据库：%1").arg(to.error()));
    int rc = SQLITE_OK;
    for (int retries = kBusyRetries; retries >= 0; --retries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(kBusyRetryMs);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(rc, QStringLiteral("复制数据库失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    if (finished != SQLITE_OK)
        throw DbError(finished, QStringLiteral("复制数据库失败：%1").arg(to.error()));
}

void requireIntegrity(const QString& file)
{
    const QString problems = integrityProblems(file);
    if (!problems.isEmpty())
        throw DbError(
            -1, QStringLiteral("数据库文件“%1”没有通过完整性检查：%2").arg(QDir::toNativeSeparators(file), problems));
}

QString kindSuffix(Kind kind)
{
    switch (kind) {
    case Kind::Automatic:
        return QStringLiteral("-auto");
    case Kind::BeforeRestore:
        return QStringLiteral("-before-restore");
    case Kind::Manual:
        break;
    }
    return QString();
}

QString baseName(const QString& databaseFile) { return QFileInfo(databaseFile).completeBaseName(); }

// The automatic backups of a database, oldest first (their names sort by date and time).
QStringList automaticBackups(const QString& databaseFile)
{
    const QString base = QRegularExpression::escape(baseName(databaseFile));
    const QRegularExpression ours(QStringLiteral("^%1-\\d{8}-\\d{6}(-\\d+)?-auto\\.db$").arg(base),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList names = QDir(folderFor(databaseFile)).entryList(QDir::Files, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(), [&](const QString& n) { return !ours.match(n).hasMatch(); }),
        names.end());
    return names;
}

} // namespace

QString folderFor(const QString& databaseFile)
{
    return QFileInfo(databaseFile).absoluteDir().filePath(QStringLiteral("backup"));
}

QString fileNameFor(const QString& databaseFile, const QDateTime& when, Kind kind)
{
    const QDir folder(folderFor(databaseFile));
    const QString stem = baseName(databaseFile) + u'-' + when.toString(kDateTimeFormat);
    QString name = stem + kindSuffix(kind) + QStringLiteral(".db");
    for (int n = 2; folder.exists(name); ++n)
        name = stem + QStringLiteral("-%1").arg(n) + kindSuffix(kind) + QStringLiteral(".db");
    return folder.filePath(name);
}

QString integrityProblems(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return QStringLiteral("文件不存在");
    try {
        const Connection db(file, SQLITE_OPEN_READONLY);
        const QStringList findings = db.column("PRAGMA integrity_check");
        if (findings == QStringList { QStringLiteral("ok") })
            return QString();
        return findings.join(QStringLiteral("；"));
    } catch (const DbError& e) {
        return e.description();
    }
}

QString takeBackup(const QString& databaseFile, Kind kind, const QDateTime& when)
{
    if (!QDir().mkpath(folderFor(databaseFile)))
        throw DbError(
            -1, QStringLiteral("无法建立备份文件夹“%1”。").arg(QDir::toNativeSeparators(folderFor(databaseFile))));
    const QString target = fileNameFor(databaseFile, when, kind);
    // Written under a name no one takes for a backup, and named only once it has passed the check.
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        {
            const Connection from(databaseFile, SQLITE_OPEN_READWRITE);
            const Connection to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(from, to);
            // A copy stands alone: no write-ahead log beside it that a copied file would need.
            to.column("PRAGMA journal_mode=DELETE");
        }
        requireIntegrity(partial);
        if (!QFile::rename(partial, target))
            throw DbError(-1, QStringLiteral("无法保存备份文件“%1”。").arg(QDir::toNativeSeparators(target)));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

void checkRestorable(const QString& file, const QStringList& tables)
{
    requireIntegrity(file);
    const Connection db(file, SQLITE_OPEN_READONLY);
    const QStringList present = db.column("SELECT name FROM sqlite_master WHERE type = 'table'");
    QStringList missing;
    for (const QString& t : tables)
        if (!present.contains(t))
            missing << t;
    if (!missing.isEmpty())
        throw DbError(-1,
            QStringLiteral("文件“%1”不是本程序的成绩数据库（缺少表：%2）。")
                .arg(QDir::toNativeSeparators(file), missing.join(QStringLiteral("、"))));
}

QString restore(const QString& source, const QString& databaseFile, const QStringList& tables, const QDateTime& when)
{
    checkRestorable(source, tables);
    const QString kept = takeBackup(databaseFile, Kind::BeforeRestore, when);
    {
        // Page for page into the live file, in one write transaction of the destination: a
        // failure leaves the database as it was, and its journal or log stays consistent.
        const Connection from(source, SQLITE_OPEN_READONLY);
        const Connection to(databaseFile, SQLITE_OPEN_READWRITE);
        copyPages(from, to);
    }
    requireIntegrity(databaseFile);
    return kept;
}

QString takeDailyBackup(const QString& databaseFile, const QDateTime& now)
{
    const QString today = baseName(databaseFile) + u'-' + now.toString(QStringLiteral("yyyyMMdd")) + u'-';
    QStringList existing = automaticBackups(databaseFile);
    if (std::any_of(existing.begin(), existing.end(), [&](const QString& n) { return n.startsWith(today); }))
        return QString();
    const QString taken = takeBackup(databaseFile, Kind::Automatic, now);
    existing = automaticBackups(databaseFile);
    QDir folder(folderFor(databaseFile));
    for (qsizetype i = 0; i + kAutomaticBackupsKept < existing.size(); ++i)
        folder.remove(existing[i]);
    return taken;
}

} // namespace DatabaseBackup
