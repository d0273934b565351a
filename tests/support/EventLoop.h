#pragma once

// Runs the event loop until it has nothing left to do (it is about to wait for the next event or
// timer), at most boundMs. For a check that nothing happened: whatever a step posted has been
// handled by then. Returns false when the bound ran out first.
bool waitUntilIdle(int boundMs = 5000);
