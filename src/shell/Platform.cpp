#include "shell/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace Platform {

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
