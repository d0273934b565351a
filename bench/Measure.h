#pragma once

#include <QString>

#include <functional>
#include <vector>

// Wall time and memory of one benchmark case.
namespace measure {

// The median of the values (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> values);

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
