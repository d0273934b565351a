#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The process's umask for one test (0: files as open as their creator allows), restored after it.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_saved(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_saved;
};

// The permission bits of a file or folder; 0 when it is not there.
inline int permissionsOf(const QString& path)
{
    struct stat s
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? int(s.st_mode & 0777) : 0;
}
