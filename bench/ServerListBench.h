#pragma once

#include <QString>

// The score list on a live PostgreSQL server (the throwaway cluster's "host port user password"
// file): a database of its own filled with `rows` scores, then the list's first screen, the rest
// read in the background and the whole result, each beside libpq reading the same statement.
// Returns false with a message when the server cannot be reached.
bool benchServerList(const QString& conninfoFile, int rows, int reps);
