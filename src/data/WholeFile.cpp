#include "data/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace WholeFile {

namespace {

QString failure(const QString& path, const QString& reason)
{
    const QString shown = QDir::toNativeSeparators(path);
    return QFileInfo::exists(path) ? QStringLiteral("文件“%1”没有写成（%2），原来的文件保持不变。").arg(shown, reason)
                                   : QStringLiteral("文件“%1”没有写成（%2）。").arg(shown, reason);
}

#ifdef Q_OS_WIN

// Windows: QSaveFile writes beside the target and replaces it; its flush is checked here, since
// its commit does not see a failed flush of what it buffered.
template <typename Fill> QString writeWith(const QString& path, Access, Fill fill)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failure(path, out.errorString());
    if (!fill([&](const char* data, qint64 size) { return out.write(data, size) == size; }) || !out.flush()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return failure(path, why);
    }
    return out.commit() ? QString() : failure(path, out.errorString());
}

QString keepAs(const QString& written, const QString& path)
{
    QFile::remove(path);
    return QFile::rename(written, path) ? QString() : failure(path, QStringLiteral("无法改名"));
}

#else

// The new file beside path, removed unless it took path's name.
class NewFile
{
public:
    // mode before the umask: the file has its permissions from its creation on.
    NewFile(const QString& path, mode_t mode)
    {
        const QFileInfo target(path);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const QByteArray name = QFile::encodeName(target.absoluteDir().filePath(QStringLiteral(".%1.%2").arg(
                target.fileName(), QString::number(QRandomGenerator::global()->generate(), 36))));
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            m_errno = errno;
            if (m_fd >= 0)
                m_name = name;
            else if (m_errno != EEXIST)
                break;
        }
    }
    ~NewFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_errno; }

    bool writeAll(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail();
            data += n;
            size -= n;
        }
        return true;
    }

    // Synced, closed and renamed over path.
    bool finish(const QByteArray& path)
    {
        if (::fsync(m_fd) != 0)
            return fail();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            return fail();
        if (::rename(m_name.constData(), path.constData()) != 0)
            return fail();
        m_name.clear();
        return true;
    }

private:
    bool fail()
    {
        m_errno = errno == 0 ? EIO : errno;
        return false;
    }

    int m_fd = -1;
    int m_errno = 0;
    QByteArray m_name;
};

// The rename is made durable too; a folder that cannot be synced leaves the file in place anyway.
void syncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

template <typename Fill> QString writeWith(const QString& path, Access access, Fill fill)
{
    const QByteArray native = QFile::encodeName(path);
    NewFile file(path, access == Access::OwnerOnly ? 0600 : 0666);
    if (file.fd() < 0)
        return failure(path, reasonFor(file.error()));
    // A file replaced keeps who may read it.
    struct stat existing
    {
    };
    if (::stat(native.constData(), &existing) == 0 && ::fchmod(file.fd(), existing.st_mode & 07777) != 0)
        return failure(path, reasonFor(errno));
    if (!fill([&](const char* data, qint64 size) { return file.writeAll(data, size); }) || !file.finish(native))
        return failure(path, reasonFor(file.error()));
    syncFolderOf(native);
    return QString();
}

QString keepAs(const QString& written, const QString& path)
{
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(path);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(path, reasonFor(errno));
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        return failure(path, reasonFor(syncError));
    if (::rename(from.constData(), to.constData()) != 0)
        return failure(path, reasonFor(errno));
    syncFolderOf(to);
    return QString();
}

#endif

} // namespace

QString reasonFor(int errnum)
{
    switch (errnum) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
#endif
    case EFBIG:
        return QStringLiteral("文件超出了允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("磁盘只能读取");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    default:
        return QStringLiteral("系统错误 %1：%2").arg(errnum).arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}

QString write(const QString& path, const QByteArray& bytes, Access access)
{
    return writeWith(path, access, [&](const auto& put) { return put(bytes.constData(), bytes.size()); });
}

QString copy(const QString& from, const QString& path, Access access)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return failure(path, QStringLiteral("无法读取“%1”").arg(QDir::toNativeSeparators(from)));
    bool readFailed = false;
    const QString why = writeWith(path, access, [&](const auto& put) {
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (!put(chunk.constData(), chunk.size()))
                return false;
        readFailed = in.error() != QFileDevice::NoError;
        return !readFailed;
    });
    if (readFailed)
        return failure(path, QStringLiteral("无法读取“%1”").arg(QDir::toNativeSeparators(from)));
    return why;
}

QString keep(const QString& written, const QString& path) { return keepAs(written, path); }

} // namespace WholeFile
