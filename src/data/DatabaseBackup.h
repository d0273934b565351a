#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>

// Backups of the embedded database file. Copies are taken with SQLite's online backup API on
// connections of their own, so a copy is consistent while the program (or another one) goes on
// writing, and a restore goes through SQLite's own locking and journal instead of overwriting a
// file that a connection, its journal or its write-ahead log still refers to (DatabaseRestore.h).
// Errors are raised as DbError with a Chinese description.
namespace DatabaseBackup {

constexpr int kAutomaticBackupsKept = 14;

// What a backup file is for; the kind ends its name.
enum class Kind { Manual, Automatic, BeforeRestore, BeforeYearEnd };

// The folder "backup" beside the database file.
QString folderFor(const QString& databaseFile);

// "<database>-<yyyyMMdd-HHmmss>[-auto|-before-restore|-before-year-end].db"; a second backup within the same
// second gets "-2", "-3", … before the kind.
QString fileNameFor(const QString& databaseFile, const QDateTime& when, Kind kind);

// PRAGMA integrity_check of a database file, opened read-only: empty when it passes, else
// SQLite's findings (or why the file could not be read as a database).
QString integrityProblems(const QString& file);

// Copies databaseFile into a new file of the backup folder named for when and kind, checks the
// copy and returns its full name. A copy that fails the check, or is stopped by the flag, is
// removed (a stopped one raises DbError).
QString takeBackup(const QString& databaseFile, Kind kind, const QDateTime& when = QDateTime::currentDateTime(),
    const std::atomic<bool>* stop = nullptr);

// Raises DbError naming the file and the findings when integrityProblems finds any.
void requireIntegrity(const QString& file);

// Takes the day's automatic backup unless one of that date exists, then keeps it and the newest
// others by the dates in their names, kAutomaticBackupsKept in all. Automatic backups dated after
// now (the clock was once ahead) are neither counted nor removed; their names go to *datedLater.
// Returns the new backup's name, or empty when one existed. The flag stops the copy as takeBackup's.
QString takeDailyBackup(const QString& databaseFile, const QDateTime& now = QDateTime::currentDateTime(),
    QStringList* datedLater = nullptr, const std::atomic<bool>* stop = nullptr);

} // namespace DatabaseBackup
