#include "data/BackgroundRelease.h"

#include <QThreadPool>

namespace {
// Below this many rows the result goes at once: a thread would cost more than the memory.
constexpr int kRowsWorthAThread = 100000;
} // namespace

void releaseInBackground(RecordsetPtr rs, void (*afterwards)())
{
    if (!rs || rs.use_count() > 1 || rs->storedValues().rowCount() < kRowsWorthAThread) {
        rs.reset();
        if (afterwards)
            afterwards();
        return;
    }
    // Nothing of the result runs on this thread any more: it may end on the pool's.
    rs->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([rs = std::move(rs), afterwards]() mutable {
        rs.reset();
        if (afterwards)
            afterwards();
    });
}
