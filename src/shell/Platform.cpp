#include "shell/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

namespace {
constexpr int kQueryMs = 5000; // xdg-mime answers at once; a hung one must not hang the export
}

bool startDetached(const QString& program)
{
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, {});
}

void endProcessNow(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

bool hasProgramFor(const QString& path)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // xdg-open starts, finds nothing and the open still counts as done: ask for the program first.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    QProcess query;
    query.start(xdgMime, { QStringLiteral("query"), QStringLiteral("default"), type.name() });
    if (!query.waitForFinished(kQueryMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        return false;
    }
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    return !entry.isEmpty()
        && !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry, QStandardPaths::LocateFile).isEmpty();
#else
    Q_UNUSED(path);
    return true;
#endif
}

QString ownExecutable()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    return self.absolutePath() + QStringLiteral("/") + self.completeBaseName() + QStringLiteral(".exe");
#else
    return self.absoluteFilePath();
#endif
}

namespace {
QString g_networkFileSystemForTests;
}

void setNetworkFileSystemForTests(const QString& name) { g_networkFileSystemForTests = name; }

QString networkFileSystem(const QString& folder)
{
    if (!g_networkFileSystemForTests.isEmpty())
        return g_networkFileSystemForTests;
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("网络共享");
    const std::wstring root = native.left(3).toStdWString();
    if (GetDriveTypeW(root.c_str()) == DRIVE_REMOTE)
        return QStringLiteral("网络驱动器");
    return QString();
#else
    // The file system type as the system's mount table names it.
    const QString type = QString::fromUtf8(QStorageInfo(folder).fileSystemType()).toLower();
    static const QStringList network = { QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"),
        QStringLiteral("9p"), QStringLiteral("afs"), QStringLiteral("ceph"), QStringLiteral("glusterfs"),
        QStringLiteral("fuse.glusterfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.rclone") };
    return network.contains(type) ? type : QString();
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Platform
