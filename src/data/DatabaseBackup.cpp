#include "data/DatabaseBackup.h"

#include "data/DbError.h"
#include "data/OwnerOnlyFiles.h"
#include "data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace DatabaseBackup {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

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
        const SqliteFile db(file, SQLITE_OPEN_READONLY, SqliteFile::Trust::Untrusted);
        const QStringList findings = db.column(QStringLiteral("PRAGMA integrity_check"));
        if (findings == QStringList { QStringLiteral("ok") })
            return QString();
        return findings.join(QStringLiteral("；"));
    } catch (const DbError& e) {
        return e.description();
    }
}

void requireIntegrity(const QString& file)
{
    const QString problems = integrityProblems(file);
    if (!problems.isEmpty())
        throw DbError(
            -1, QStringLiteral("数据库文件“%1”没有通过完整性检查：%2").arg(QDir::toNativeSeparators(file), problems));
}

QString takeBackup(const QString& databaseFile, Kind kind, const QDateTime& when)
{
    if (!OwnerOnly::makeFolder(folderFor(databaseFile)))
        throw DbError(
            -1, QStringLiteral("无法建立备份文件夹“%1”。").arg(QDir::toNativeSeparators(folderFor(databaseFile))));
    const QString target = fileNameFor(databaseFile, when, kind);
    // Written under a name no one takes for a backup, and named only once it has passed the check.
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    // Owner-only before SQLite writes a byte: its journal beside the copy takes the same permissions.
    if (!OwnerOnly::createFile(partial))
        throw DbError(
            -1, QStringLiteral("无法在备份文件夹中建立备份文件“%1”。").arg(QDir::toNativeSeparators(partial)));
    try {
        {
            const SqliteFile from(databaseFile, SQLITE_OPEN_READWRITE);
            const SqliteFile to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(from, to);
            // A copy stands alone: no write-ahead log beside it that a copied file would need.
            to.column(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        requireIntegrity(partial);
        if (!QFile::rename(partial, target))
            throw DbError(-1, QStringLiteral("无法保存备份文件“%1”。").arg(QDir::toNativeSeparators(target)));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    return target;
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
