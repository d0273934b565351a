#include "Measure.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace measure {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianMillis(int repetitions, const std::function<void()>& fn, const std::function<void()>& setup)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        fn();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

namespace {
qint64 statusField(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace

qint64 residentBytes() { return statusField("VmRSS:"); }
qint64 peakBytes() { return statusField("VmHWM:"); }

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double longestPauseWhile(const std::function<bool()>& busy)
{
    if (!busy())
        return 0;
    QEventLoop loop;
    QTimer probe;
    probe.setInterval(1);
    QElapsedTimer sinceLast;
    double longest = 0;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.restart();
        if (!busy())
            loop.quit();
    });
    sinceLast.start();
    probe.start();
    loop.exec();
    return longest;
}

void roundTrip()
{
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < 1000000) { }
}

} // namespace measure
