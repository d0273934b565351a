#include "shell/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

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

} // namespace Platform
