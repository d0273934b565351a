#pragma once

// Deletes every window a test left open (each top-level window once, whatever it owns goes
// with it) and runs the deletions that were posted meanwhile.
void closeWindowsLeftOpen();
