#pragma once

#include <atomic>

// How much of a result to read, and the signs a read on a thread of its own gives and takes.
struct ResultReadLimits
{
    int maxRows = -1; // read only that many rows (all when negative) ...
    bool* complete = nullptr; // ... and say here whether they are all
    const std::atomic<bool>* stop = nullptr; // once set, the read ends with an error
    std::atomic<int>* rowsRead = nullptr; // the rows read so far, for a progress display
};
