#pragma once

#include <QString>

// Start-up to the first mapped window, on a display server of the case's own (Xvfb, no window
// manager): the program beside a minimal Qt Widgets window (empty, and with the login's controls),
// started in turns, each from the moment it is spawned to the X server's MapNotify of its window,
// and on to its first paint (its middle drawn over the black root). Skipped without Xvfb.
void benchStartup(const QString& folder, int reps);
