#include "data/SettingsFile.h"

#include "data/DataLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString kSection = QStringLiteral("UserDefault");
constexpr int kMaxValueLength = 253;
QString g_appPathOverride;

QString fileArgument(const QVariant& file)
{
    return file.isValid() && !file.toString().isEmpty() ? file.toString() : settingsFilePath();
}

bool isSectionHeader(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Finds the key's line in our section: -1 when absent; *sectionEnd is where a new key goes.
int findKey(const QStringList& lines, const QString& key, int* sectionStart, int* sectionEnd)
{
    *sectionStart = -1;
    *sectionEnd = -1;
    bool inSection = false;
    int found = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionHeader(lines[i], &name)) {
            if (inSection)
                break;
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            if (inSection)
                *sectionStart = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty() && !lines[i].trimmed().startsWith(u';'))
            *sectionEnd = i + 1;
        const int eq = lines[i].indexOf(u'=');
        if (found < 0 && eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (*sectionStart >= 0 && *sectionEnd < 0)
        *sectionEnd = *sectionStart + 1;
    return found;
}

} // namespace

QString settingsFilePath()
{
    if (!g_appPathOverride.isEmpty())
        return AppPath() + QStringLiteral("UserDefault.ini");
    return QDir::toNativeSeparators(currentDataLocations().settingsFile);
}

void setAppPathOverride(const QString& folder) { g_appPathOverride = folder; }

QString AppPath()
{
    if (g_appPathOverride.isEmpty())
        return currentDataLocations().dataFolder;
    QString folder = QDir::toNativeSeparators(g_appPathOverride);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString ReadIni(const QString& key, const QVariant& defaultValue, const QVariant& file)
{
    const QString path = fileArgument(file);
    const QStringList lines = readLines(path);
    int start = 0, end = 0;
    const int at = findKey(lines, key, &start, &end);
    QString value;
    if (at >= 0)
        value = lines[at].mid(lines[at].indexOf(u'=') + 1).trimmed().left(kMaxValueLength);
    if (defaultValue.isValid() && value.isEmpty()) {
        WriteIni(key, defaultValue.toString(), path);
        return defaultValue.toString();
    }
    return value.trimmed();
}

void WriteIni(const QString& key, const QString& value, const QVariant& file)
{
    const QString path = fileArgument(file);
    const bool existed = QFileInfo::exists(path);
    QStringList lines = readLines(path);
    int start = 0, end = 0;
    const int at = findKey(lines, key, &start, &end);
    const QString line = key + u'=' + value;
    if (at >= 0)
        lines[at] = line;
    else if (start >= 0)
        lines.insert(end, line);
    else
        lines << u'[' + kSection + u']' << line;

    if (!existed) {
        // The file holds the server password: a file we create is for its owner's eyes only,
        // from its first byte on (the save below keeps the permissions of the file it replaces).
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        created.close();
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    out.commit();
}
