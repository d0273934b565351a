#pragma once

#include <QString>
#include <QStringList>

// The command line of scorebook-bench.
struct BenchOptions
{
    QString dbFile; // empty: a school generated in a temporary folder
    int rows = 1000000;
    bool rowsGiven = false;
    int reps = 5;
    QStringList only; // case groups to run; empty: every one
    QString pgConninfo; // the server case's "host port user password" file; empty: the case is skipped
    QString pgStandbyConninfo; // the standby case's file of a standby of that server; empty: skipped
    bool help = false;

    bool runs(const char* group) const { return only.isEmpty() || only.contains(QLatin1String(group)); }
    // True when every case chosen runs without a school.
    bool needsNoSchool() const
    {
        for (const QString& name : only)
            if (name != QLatin1String("readers") && name != QLatin1String("startup"))
                return false;
        return !only.isEmpty();
    }
};

// The case groups --only accepts, each with what it measures.
struct BenchCase
{
    const char* name;
    const char* what;
};
const QList<BenchCase>& benchCases();

// Reads argv[1..]; false with *error set on an unknown option, a missing or bad value.
bool parseBenchOptions(const QStringList& args, BenchOptions* options, QString* error);

QString benchUsage();
