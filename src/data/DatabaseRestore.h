#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace DatabaseBackup {

// A restore made ready. A file the user picks may come from anywhere, so it is never put in
// place as it is: the file alone (a -wal or -shm beside it is not read) is copied aside, checked,
// and the rows of the program's tables are copied into a database freshly made with the
// program's own schema. Whatever else the file holds (triggers, views, indexes, tables, a
// different page size) does not come along, so nothing in it can run later. A file whose tables
// of the program differ from the program's (a column missing, of another type, other checks)
// or lack one of them is refused: its rows are not the program's rows. A table as an earlier
// version made it comes over with its rows; the columns added since start empty and the file keeps
// its version, so that opening it runs the steps that fill them.
class PreparedRestore
{
public:
    // Raises DbError, saying why, when source cannot be restored into databaseFile.
    PreparedRestore(const QString& source, const QString& databaseFile);
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    // The objects in the file that the program did not make and that the restore leaves out,
    // as the user reads them ("触发器“t”").
    const QStringList& leftOut() const { return m_leftOut; }

    // Replaces the contents of the database file with the prepared database, in one write
    // transaction through SQLite, and checks the result; the program's own connection must be
    // closed. Returns the backup of the replaced database, taken first.
    QString replace(const QDateTime& when = QDateTime::currentDateTime());

private:
    QString m_databaseFile;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_prepared;
    QStringList m_leftOut;
};

// Prepares and replaces in one go; returns the backup of the replaced database.
QString restore(
    const QString& source, const QString& databaseFile, const QDateTime& when = QDateTime::currentDateTime());

} // namespace DatabaseBackup
