#pragma once

#include <QDate>
#include <QString>

// The folder an export writes its workbook into: the temporary folder when it exists, else the
// user's documents folder (made when missing). Empty when neither can be had.
QString exportFolder();

// The user's documents folder, where 另存为… and 导出PDF start; made when the account has none yet.
QString documentsFolder();

// The file name proposed for an export of the named window or list on that day:
// "<name>-yyyy-MM-dd.xlsx", with the characters a file name cannot hold replaced by "_".
QString proposedWorkbookName(const QString& name, const QDate& day);

// A path in folder for fileName that no file has yet: the name itself, else "<base> (2).xlsx", …
QString unusedPath(const QString& folder, const QString& fileName);

// A workbook being written under a name of its own in the export folder. Unless it is kept under
// its final name, the file is removed when this goes: a failed export leaves nothing behind.
class PendingWorkbook
{
public:
    explicit PendingWorkbook(const QString& folder);
    ~PendingWorkbook();
    PendingWorkbook(const PendingWorkbook&) = delete;
    PendingWorkbook& operator=(const PendingWorkbook&) = delete;

    // Empty when no file could be made in the folder.
    const QString& path() const { return m_path; }
    // Syncs the written file to the disk and renames it to finalPath; why not, in Chinese, when
    // that fails (the file then still goes).
    QString keepAs(const QString& finalPath);

private:
    QString m_path;
};
