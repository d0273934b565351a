#pragma once

#include <QString>

#include <functional>

// Wall time and memory of one benchmark case.
namespace measure {

// The median wall time in milliseconds of `repetitions` runs of fn; setup runs before each one,
// untimed.
double medianMillis(int repetitions, const std::function<void()>& fn, const std::function<void()>& setup = {});

// Resident memory now, and the peak since the last resetPeak(), in bytes (Linux /proc).
qint64 residentBytes();
qint64 peakBytes();
void resetPeak();

// Runs the event loop while busy() holds; the longest the loop was held meanwhile, in
// milliseconds, as a probe every millisecond sees it (the loop waits for events as the program's
// does, no spinning).
double longestPauseWhile(const std::function<bool()>& busy);

// Holds the calling thread for about a millisecond of wall time: a server's round trip.
void roundTrip();

} // namespace measure
