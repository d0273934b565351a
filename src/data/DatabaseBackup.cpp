#include "data/DatabaseBackup.h"

#include "data/DbError.h"
#include "data/OwnerOnlyFiles.h"
#include "data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <tuple>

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
    case Kind::BeforeYearEnd:
        return QStringLiteral("-before-year-end");
    case Kind::Manual:
        break;
    }
    return QString();
}

QString baseName(const QString& databaseFile) { return QFileInfo(databaseFile).completeBaseName(); }

// An automatic backup as its name dates it.
struct AutomaticBackup
{
    QString name;
    QDateTime taken;
    int second = 1; // "-2" for the second backup within one second, …
};

// The automatic backups of a database, oldest first by the dates in their own names.
QList<AutomaticBackup> automaticBackups(const QString& databaseFile)
{
    const QString base = QRegularExpression::escape(baseName(databaseFile));
    const QRegularExpression ours(QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?-auto\\.db$").arg(base),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<AutomaticBackup> found;
    for (const QString& name : QDir(folderFor(databaseFile)).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = ours.match(name);
        const QDateTime taken = QDateTime::fromString(m.captured(1), kDateTimeFormat);
        if (m.hasMatch() && taken.isValid())
            found.append({ name, taken, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt() });
    }
    std::sort(found.begin(), found.end(), [](const AutomaticBackup& a, const AutomaticBackup& b) {
        return std::tie(a.taken, a.second) < std::tie(b.taken, b.second);
    });
    return found;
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

QString takeBackup(const QString& databaseFile, Kind kind, const QDateTime& when, const std::atomic<bool>* stop)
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
            copyPages(from, to, stop);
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

QString takeDailyBackup(
    const QString& databaseFile, const QDateTime& now, QStringList* datedLater, const std::atomic<bool>* stop)
{
    const QList<AutomaticBackup> before = automaticBackups(databaseFile);
    if (std::any_of(
            before.begin(), before.end(), [&](const AutomaticBackup& b) { return b.taken.date() == now.date(); }))
        return QString();
    const QString taken = takeBackup(databaseFile, Kind::Automatic, now, stop);
    // Kept: the copy just taken and the newest others by their own dates, kAutomaticBackupsKept in
    // all. A copy dated after now (a clock that was once ahead) is neither counted nor removed:
    // counted, it would push out every copy dated rightly, today's among them, and it may hold
    // the latest work.
    QStringList later;
    QStringList counted;
    for (const AutomaticBackup& b : automaticBackups(databaseFile)) {
        if (b.name == QFileInfo(taken).fileName())
            continue;
        if (b.taken > now)
            later << b.name;
        else
            counted << b.name;
    }
    QDir folder(folderFor(databaseFile));
    for (qsizetype i = 0; i + kAutomaticBackupsKept - 1 < counted.size(); ++i)
        folder.remove(counted[i]);
    if (datedLater)
        *datedLater = later;
    return taken;
}

} // namespace DatabaseBackup
