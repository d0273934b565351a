#pragma once

#include <QString>

// The few calls that differ between platforms.
namespace Platform {
// Starts the executable in a new process of its own; false when it does not exist or fails to start.
bool startDetached(const QString& program);
// Ends the process at once, without running any more of its code.
[[noreturn]] void endProcessNow(int exitCode);
// Whether the desktop has a program for this kind of file. On Linux the desktop's default
// application for the file's type, with its .desktop entry present; elsewhere assumed.
bool hasProgramFor(const QString& path);
// The executable of this process (the file a new login starts).
QString ownExecutable();
} // namespace Platform
