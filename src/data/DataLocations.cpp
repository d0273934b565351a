#include "data/DataLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kSettingsFileName = QStringLiteral("UserDefault.ini");
// Shared by the program and the tool, whatever each calls itself.
const QString kUserFolderName = QStringLiteral("scorebook");

QString withSeparator(QString folder)
{
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

// Tries it: a folder's permission bits do not tell on every platform (an installed program's
// folder on Windows reports writable and then refuses the file).
bool canCreateFileIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.scorebook-XXXXXX"));
    return probe.open();
}

// Root can write everywhere: an installed program started by root still keeps its files out of
// the system's program folders.
bool isSystemProgramFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const char* system : { "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/games" })
        if (canonical == QLatin1String(system))
            return true;
    return false;
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + u'/' + kUserFolderName;
}

} // namespace

DataLocations chooseDataLocations(const QString& programFolder, bool programFolderWritable,
    const QString& userConfigFolder, const QString& userDataFolder)
{
    const QString besideProgram = withSeparator(programFolder) + kSettingsFileName;
    DataLocations where;
    where.settingsFile = programFolderWritable || QFileInfo::exists(besideProgram)
        ? besideProgram
        : withSeparator(userConfigFolder) + kSettingsFileName;
    where.dataFolder = withSeparator(programFolderWritable ? programFolder : userDataFolder);
    return where;
}

DataLocations currentDataLocations()
{
    // Decided once: the executable does not move while it runs.
    static const DataLocations where = [] {
        const QString program = QCoreApplication::applicationDirPath();
        const bool writable = !isSystemProgramFolder(program) && canCreateFileIn(program);
        DataLocations chosen = chooseDataLocations(program, writable, userFolder(QStandardPaths::GenericConfigLocation),
            userFolder(QStandardPaths::GenericDataLocation));
        QDir().mkpath(QFileInfo(chosen.settingsFile).absolutePath());
        QDir().mkpath(chosen.dataFolder);
        return chosen;
    }();
    return where;
}
