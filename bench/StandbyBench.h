#pragma once

#include <QString>

// How far a streaming-replication standby trails the primary over loopback: one score written on
// the primary through the one write path, then the time until the standby shows it (read through
// libpq as often as a round trip allows), beside the write's own time. Both servers are the
// throwaway clusters' "host port user password" files. False with a message when either cannot be
// reached.
bool benchStandbyLag(const QString& primaryFile, const QString& standbyFile, int reps);
