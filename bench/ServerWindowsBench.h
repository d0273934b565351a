#pragma once

#include <QString>

// The class sheet, the statistics and the grid's save on a live PostgreSQL server (the throwaway
// cluster's "host port user password" file), the benchmark's school file copied into a database of
// its own with the server's rules: each beside one hand-written query through libpq and, where the
// case has one, the algorithm of a statement per cell. Returns false with a message when the server
// cannot be reached.
bool benchServerWindows(const QString& conninfoFile, const QString& schoolFile, int reps);
