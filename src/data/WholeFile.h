#pragma once

#include <QByteArray>
#include <QString>

// Files written whole or not at all. The bytes go into a new file beside the target, are flushed
// and synced to the disk, and only then does that file take the target's name (one rename that
// replaces it): a full disk, a file-size limit or a failed sync leaves the file that was there as
// it was and no partial file beside it. Each returns an empty text when the file is in place,
// else why not, in Chinese, for the user.
namespace WholeFile {

// Who may read a file the write creates; a file it replaces keeps its own permissions.
enum class Access {
    OwnerOnly, // from its first byte on: settings, passwords, copies of the database
    Usual // as the account makes its files (a document the user exports)
};

QString write(const QString& path, const QByteArray& bytes, Access access);

// The same with the contents of the file at from (read in pieces).
QString copy(const QString& from, const QString& path, Access access);

// Syncs a file some other code wrote beside path (in the same folder) to the disk and gives it
// the name path, replacing what is there.
QString keep(const QString& written, const QString& path);

// Why a write with the system's error number errnum failed, in Chinese ("磁盘已满").
QString reasonFor(int errnum);

} // namespace WholeFile
