#include "data/LoginAttempts.h"

#include "data/SettingsFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <vector>

namespace LoginAttempts {

namespace {

constexpr qint64 kFirstDelaySeconds = 5;
constexpr qint64 kLongestDelaySeconds = 3600;
constexpr int kMostCountedFailures = 1000000; // far past the longest wait; keeps the count an int
std::function<QDateTime()> g_clock;

QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTimeUtc(); }

QString file() { return AppPath() + QStringLiteral("LoginAttempts.ini"); }

// A name of any length and content is kept as a fixed-length digest: the record's size does not
// depend on what was typed, and the file does not hold the names tried.
QString digestOf(const QString& name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).left(16).toHex());
}

QString slotKey(int slot) { return QStringLiteral("s%1").arg(slot); }

struct Entry
{
    QString digest; // empty: a free slot
    int failures = 0;
    qint64 lastFailure = 0; // seconds since the epoch, UTC
};

// All slots in one read of the file (a lookup per slot would scan the file once per slot).
std::vector<Entry> readSlots()
{
    std::vector<Entry> entries(static_cast<std::size_t>(kMaxNames));
    QFile f(file());
    if (settingsFileProblem(file()).isEmpty() && f.open(QIODevice::ReadOnly)) {
        for (const QString& line : settingsLines(f.read(kMaxSettingsFileBytes))) {
            if (!line.startsWith(u's'))
                continue;
            const int eq = line.indexOf(u'=');
            bool isSlot = false;
            const int slot = line.mid(1, eq - 1).trimmed().toInt(&isSlot);
            const QStringList parts = line.mid(eq + 1).trimmed().split(u',');
            if (eq < 0 || !isSlot || slot < 0 || slot >= kMaxNames || parts.size() != 3 || parts[0].size() != 32)
                continue;
            Entry& e = entries[std::size_t(slot)];
            if (!e.digest.isEmpty())
                continue; // the first line of a key counts, as ReadIni reads it
            e.digest = parts[0];
            e.failures = qBound(0, parts[1].toInt(), kMostCountedFailures);
            e.lastFailure = parts[2].toLongLong();
        }
    }
    return entries;
}

int slotOf(const std::vector<Entry>& entries, const QString& digest)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].digest == digest)
            return int(i);
    return -1;
}

Entry read(const QString& name)
{
    const std::vector<Entry> entries = readSlots();
    const int at = slotOf(entries, digestOf(name));
    return at < 0 ? Entry() : entries[std::size_t(at)];
}

// The slot a name not yet in the record takes: a free one, else the oldest entry that is not locked
// out (so that trying many names does not wipe out the count of one being guessed), else the oldest.
int slotForNewName(const std::vector<Entry>& entries)
{
    int oldestFree = -1, oldest = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.digest.isEmpty())
            return int(i);
        if (e.failures < kFreeFailures
            && (oldestFree < 0 || e.lastFailure < entries[std::size_t(oldestFree)].lastFailure))
            oldestFree = int(i);
        if (oldest < 0 || e.lastFailure < entries[std::size_t(oldest)].lastFailure)
            oldest = int(i);
    }
    return oldestFree >= 0 ? oldestFree : oldest;
}

} // namespace

int failures(const QString& name) { return read(name).failures; }

qint64 delayAfter(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int doublings = qMin(failures - kFreeFailures, 20);
    return qMin(kFirstDelaySeconds << doublings, kLongestDelaySeconds);
}

qint64 waitSeconds(const QString& name)
{
    const Entry e = read(name);
    const qint64 until = e.lastFailure + delayAfter(e.failures);
    return qMax<qint64>(0, until - now().toSecsSinceEpoch());
}

void recordFailure(const QString& name)
{
    // A file grown past what the settings reader reads (one written before the record was bounded)
    // would stop every count: it holds nothing worth more than counting again.
    if (!settingsFileProblem(file()).isEmpty())
        QFile::remove(file());
    const std::vector<Entry> entries = readSlots();
    const QString digest = digestOf(name);
    int at = slotOf(entries, digest);
    const int failures = at < 0 ? 1 : qMin(entries[std::size_t(at)].failures + 1, kMostCountedFailures);
    if (at < 0)
        at = slotForNewName(entries);
    WriteIni(slotKey(at), QStringLiteral("%1,%2,%3").arg(digest).arg(failures).arg(now().toSecsSinceEpoch()), file());
}

void recordSuccess(const QString& name)
{
    const int at = slotOf(readSlots(), digestOf(name));
    if (at >= 0)
        WriteIni(slotKey(at), QString(), file());
}

void setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

} // namespace LoginAttempts
