#pragma once

#include <QElapsedTimer>

#include <cstdio>

// Wall time of one run of fn, in milliseconds.
template <typename Fn> double millis(Fn fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

inline void report(const char* what, double ms, double items, const char* unit)
{
    std::printf("%-46s %9.1f ms  %12.0f %s/s\n", what, ms, items / (ms / 1000.0), unit);
}
