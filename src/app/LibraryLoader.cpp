#include "app/LibraryLoader.h"

#include "app/AppLibrary.h"

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QLibrary>
#else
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
// dlopen from here, not through QLibrary: the executable's run path is searched only for a call
// the executable itself makes.
void* symbol(QString* problem, const char* name)
{
    static void* library = dlopen(SCOREBOOK_APP_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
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
