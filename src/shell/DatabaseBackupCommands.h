#pragma once

#include <functional>

// 系统设置 → "备份数据库" and "恢复数据库", and the automatic backup of the day, for the embedded
// database; on SQL Server the items point to the server's own backup.

// Takes a backup into the backup folder beside the database and says where it is.
void backupDatabaseCommand();

// Lets the user pick a backup, checks it, asks, closes the open windows (closeWindows returns
// false when one stays open), replaces the database (keeping the replaced one) and reconnects.
void restoreDatabaseCommand(const std::function<bool()>& closeWindows);

// The first login of a day takes that day's automatic backup; a failure is reported, and the
// program goes on.
void takeDailyBackupIfDue();
