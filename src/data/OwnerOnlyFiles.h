#pragma once

#include <QString>

// Files and folders for its owner's eyes only from the moment they exist: copies of the database
// and the folder that holds them. Made with those permissions, never widened afterwards, so no
// other account can open one while it is being written.
namespace OwnerOnly {

// Makes the folder (and its parents) when missing; the folder itself is made readable, writable
// and searchable by its owner alone, and an existing one of the program's is narrowed to that.
// False when it cannot be had.
bool makeFolder(const QString& path);

// Creates an empty file readable and writable by its owner alone; false when it exists already
// or cannot be made. SQLite writes its journal and write-ahead log with the permissions of the
// database file, so a database written into such a file has none readable by others either.
bool createFile(const QString& path);

} // namespace OwnerOnly
