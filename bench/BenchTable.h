#pragma once

#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>

// The case's name padded to a width in columns: a Chinese character takes two, as in a terminal.
inline std::string padded(const char* what, int columns)
{
    const QString text = QString::fromUtf8(what);
    int width = 0;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x2E80 ? 2 : 1;
    return text.toStdString() + std::string(std::size_t(std::max(0, columns - width)), ' ');
}

// The benchmark's table: a case's time beside its limit's, measured in the same run.
inline void header(const char* title)
{
    std::printf("\n%s\n%-44s %11s %11s %9s\n", title, "case", "ours ms", "limit ms", "ratio");
}

inline void row(const char* what, double ours, double limit, const char* note = "")
{
    std::printf("%s %11.2f %11.2f %8.2fx  %s\n", padded(what, 44).c_str(), ours, limit, ours / limit, note);
    std::fflush(stdout);
}

// A row against the long way: how many times faster ours is.
inline void rowFaster(const char* what, double ours, double longWay, const char* note = "")
{
    std::printf("%s %11.2f %11.2f %7.0fx faster  %s\n", padded(what, 44).c_str(), ours, longWay, longWay / ours, note);
    std::fflush(stdout);
}
