#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One row of a worksheet: its number (0 for the first row of the sheet; each row's is after the
// row before's) and its cells from
// column A on, gaps as empty texts. kinds holds one letter per cell: 'n' a number, 's' a text,
// 'b' a boolean, 'e' an error value, ' ' an empty cell.
struct SheetRow
{
    int number = 0;
    QStringList cells;
    QString kinds;
};

// Reads .xlsx workbooks: the sheet names, and a sheet's rows streamed in order (shared strings,
// inline strings, numbers, booleans). Numbers come back as their shortest exact text ("85",
// "92.5"); formulas as their stored result.
class WorkbookReader
{
public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // False when the file is not a readable workbook (errorString says why).
    bool open(const QString& path);
    QStringList sheetNames() const;

    // Calls row for each row that has a cell, in order; row or progress returning false stops
    // the reading. progress, when given, hears the share read so far (0..1), the workbook's
    // shared strings with the first sheet. False when the sheet cannot be read, is damaged or
    // holds more than is read (rows before it have been delivered).
    bool readSheet(
        int index, const std::function<bool(const SheetRow&)>& row, const std::function<bool(double)>& progress = {});

    QString errorString() const { return m_error; }

private:
    bool readSharedStrings(const std::function<bool(double)>& progress);

    struct Zip;
    std::unique_ptr<Zip> m_zip;
    QString m_path;
    QStringList m_sheetNames, m_sheetPaths;
    // The shared strings end to end in one text, each from its start to the next one's.
    QString m_sharedText;
    QList<qsizetype> m_sharedStarts;
    bool m_sharedRead = false;
    QString m_error;
};
