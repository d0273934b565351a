#include "data/LoginAttempts.h"

#include "data/SettingsFile.h"

namespace LoginAttempts {

namespace {

constexpr qint64 kFirstDelaySeconds = 5;
constexpr qint64 kLongestDelaySeconds = 3600;
std::function<QDateTime()> g_clock;

QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTimeUtc(); }

QString file() { return AppPath() + QStringLiteral("LoginAttempts.ini"); }

// Any text can be a name; a key of the settings file cannot hold "=", "[" or line ends.
QString keyOf(const QString& name) { return QStringLiteral("u") + QString::fromLatin1(name.toUtf8().toHex()); }

struct Entry
{
    int failures = 0;
    qint64 lastFailure = 0; // seconds since the epoch, UTC
};

Entry read(const QString& name)
{
    const QStringList parts = ReadIni(keyOf(name), QVariant(), file()).split(u',');
    Entry e;
    if (parts.size() == 2) {
        e.failures = qMax(0, parts[0].toInt());
        e.lastFailure = parts[1].toLongLong();
    }
    return e;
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
    const Entry e = read(name);
    WriteIni(keyOf(name), QStringLiteral("%1,%2").arg(e.failures + 1).arg(now().toSecsSinceEpoch()), file());
}

void recordSuccess(const QString& name)
{
    if (read(name).failures != 0)
        WriteIni(keyOf(name), QString(), file());
}

void setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

} // namespace LoginAttempts
