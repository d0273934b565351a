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
// The kind of network file system (NFS, SMB/CIFS, sshfs, a Windows network drive) a folder lies
// on, as a short name for the user ("nfs4", "cifs", "fuse.sshfs", "网络驱动器"); empty for a local disk.
QString networkFileSystem(const QString& folder);
// Tests stand a folder on a network file system of this name (empty: ask the system again).
void setNetworkFileSystemForTests(const QString& name);
// Hands memory the program has freed back to the system where the allocator keeps it (glibc keeps
// the freed small blocks of a long print preview, gigabytes of them, for the process).
void releaseFreedMemory();
} // namespace Platform
