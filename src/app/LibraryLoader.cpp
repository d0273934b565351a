#include "app/LibraryLoader.h"

#include "app/AppLibrary.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QLibrary>
#else
#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#endif

namespace {
using Attach = void (*)(LoginForm*);
using Quit = void (*)();
Quit g_quit = nullptr;

#ifdef Q_OS_WIN
void* symbol(QString* problem, const char* name)
{
    static QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/scorebook-app"));
    if (!library.isLoaded() && !library.load()) {
        *problem = library.errorString();
        return nullptr;
    }
    void* found = reinterpret_cast<void*>(library.resolve(name));
    if (!found)
        *problem = library.errorString();
    return found;
}
#else
// The library by its full path where it lies beside the executable (the build folder) or in the
// package's folder: a run path is searched only for a dlopen the executable itself makes, and a
// sanitizer's runtime makes the call on its behalf. The run path (the package's folder) and the
// loader's own search stay the last resort.
void* openProgramLibrary()
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(SCOREBOOK_APP_LIBRARY_FILE);
    for (const QString& path : { here + u'/' + file,
             here + QStringLiteral("/../") + QStringLiteral(SCOREBOOK_APP_INSTALLED_DIR) + u'/' + file }) {
        if (!QFile::exists(path))
            continue;
        if (void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return dlopen(SCOREBOOK_APP_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
}

// dlopen from here, not through QLibrary, which would search its own paths first.
void* symbol(QString* problem, const char* name)
{
    static void* library = openProgramLibrary();
    void* found = library ? dlsym(library, name) : nullptr;
    if (!found)
        *problem = QString::fromLocal8Bit(dlerror());
    return found;
}
#endif
} // namespace

bool attachProgramLibrary(LoginForm* form, QString* problem)
{
    const auto attach = reinterpret_cast<Attach>(symbol(problem, "scorebookAttachLogin"));
    if (!attach)
        return false;
    g_quit = reinterpret_cast<Quit>(symbol(problem, "scorebookQuit"));
    if (!g_quit)
        return false;
    attach(form);
    return true;
}

void quitProgramLibrary()
{
    if (g_quit)
        g_quit();
}
