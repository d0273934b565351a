#include "data/SettingsFile.h"

#include "data/DataLocations.h"
#include "data/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <utility>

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

// What one settings file held when it was last read or written: a file is read once, and again
// only when it changed on disk since (another program's editor).
struct CachedFile
{
    qint64 size = -1;
    QDateTime modified;
    QStringList lines;
    bool tooLarge = false;
};

QHash<QString, CachedFile>& cache()
{
    static QHash<QString, CachedFile> files;
    return files;
}

QString& lastWriteProblem()
{
    static QString problem;
    return problem;
}

// The file holds the server password: one it creates is for its owner's eyes only from its first
// byte on, and it is replaced only by a whole new file.
bool writeLines(const QString& path, const QStringList& lines)
{
    const QString problem = WholeFile::write(
        path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), WholeFile::Access::OwnerOnly);
    if (problem.isEmpty())
        return true;
    lastWriteProblem() = problem;
    return false;
}

void remember(const QString& path, const QStringList& lines)
{
    const QFileInfo info(path);
    cache()[path] = { info.size(), info.lastModified(), lines, false };
}

CachedFile readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const auto it = cache().constFind(path);
    if (it != cache().constEnd() && it->size == info.size() && it->modified == info.lastModified())
        return *it;
    CachedFile file { info.size(), info.lastModified(), {}, info.size() > kMaxSettingsFileBytes };
    QFile f(path);
    if (!file.tooLarge && f.open(QIODevice::ReadOnly)) {
        bool converted = false;
        file.lines = settingsLines(f.read(kMaxSettingsFileBytes), &converted);
        f.close();
        // Rewritten once as UTF-8, so that every later read and write agrees on the text.
        if (converted && writeLines(path, file.lines)) {
            const QFileInfo rewritten(path);
            file.size = rewritten.size();
            file.modified = rewritten.lastModified();
        }
    }
    cache()[path] = file;
    return file;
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

QStringList settingsLines(const QByteArray& bytes, bool* wasConverted)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    const bool converted = utf8.hasError();
    if (converted) {
        QStringDecoder gb18030("GB18030");
        text = gb18030.isValid() ? QString(gb18030.decode(bytes)) : QString::fromLatin1(bytes);
    }
    if (wasConverted)
        *wasConverted = converted;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString settingsValue(const QStringList& lines, const QString& key)
{
    int start = 0, end = 0;
    const int at = findKey(lines, key, &start, &end);
    if (at < 0)
        return QString();
    return lines[at].mid(lines[at].indexOf(u'=') + 1).trimmed().left(kMaxValueLength).trimmed();
}

QString settingsFileProblem(const QVariant& file)
{
    const QString path = fileArgument(file);
    if (!readFile(path).tooLarge)
        return QString();
    return QStringLiteral(
        "设置文件“%1”太大（%2 字节，最多 %3 字节），没有读取。请删除它或换成正确的设置文件后重新启动程序。")
        .arg(QDir::toNativeSeparators(path), QString::number(QFileInfo(path).size()),
            QString::number(kMaxSettingsFileBytes));
}

QString ReadIni(const QString& key, const QVariant& defaultValue, const QVariant& file)
{
    const QString path = fileArgument(file);
    const QString value = settingsValue(readFile(path).lines, key);
    if (defaultValue.isValid() && value.isEmpty()) {
        WriteIni(key, defaultValue.toString(), path);
        return defaultValue.toString();
    }
    return value;
}

bool WriteIni(const QString& key, const QString& value, const QVariant& file)
{
    const QString path = fileArgument(file);
    const CachedFile current = readFile(path);
    if (current.tooLarge)
        return false; // not ours to overwrite: the user is told (settingsFileProblem)
    QStringList lines = current.lines;
    int start = 0, end = 0;
    const int at = findKey(lines, key, &start, &end);
    const QString line = key + u'=' + value;
    if (at >= 0)
        lines[at] = line;
    else if (start >= 0)
        lines.insert(end, line);
    else
        lines << u'[' + kSection + u']' << line;
    if (!writeLines(path, lines))
        return false;
    remember(path, lines);
    return true;
}

QString takeSettingsWriteProblem() { return std::exchange(lastWriteProblem(), QString()); }
