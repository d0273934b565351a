#pragma once

#include <functional>

// 系统设置 → "备份数据库" and "恢复数据库", and the automatic backup of the day, for the embedded
// database; on SQL Server the items point to the server's own backup.

// Takes a backup into the backup folder beside the database and says where it is.
void backupDatabaseCommand();

// Lets the user pick a backup, checks it, asks, closes the open windows (closeWindows returns
// false when one stays open), replaces the database (keeping the replaced one) and reconnects.
void restoreDatabaseCommand(const std::function<bool()>& closeWindows);

// After the first login of a day, that day's automatic backup is copied in the background while
// the program is used; a failure is reported when it ends, and the program goes on.
void startDailyBackupIfDue();
// Waits, with a busy cursor, for a running automatic backup (a restore must not replace the file
// being copied).
void waitForDailyBackup();
// Stops a running automatic backup and waits for it, before the program ends: no half-written
// backup is left, and the next login of the day takes it again.
void stopDailyBackup();
