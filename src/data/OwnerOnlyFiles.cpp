#include "data/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace OwnerOnly {

bool makeFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (!QDir().mkpath(folder.absolutePath()))
        return false;
#ifdef Q_OS_WIN
    return QDir().mkpath(path);
#else
    const QByteArray native = QFile::encodeName(folder.absoluteFilePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat s
    {
    };
    if (::stat(native.constData(), &s) != 0 || !S_ISDIR(s.st_mode))
        return false;
    return (s.st_mode & 077) == 0 || ::chmod(native.constData(), s.st_mode & 07700) == 0;
#endif
}

bool createFile(const QString& path)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#endif
}

} // namespace OwnerOnly
