#pragma once

#include "export/CsvParser.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// A source read whole: its header and every further row with its line; for a text file the
// encoding it was read in, and the line that kept it from being found as UTF-8 when a file
// that reads as UTF-8 but for that line was read as GB18030.
struct ImportRows
{
    QStringList headers;
    QList<QPair<QStringList, int>> rows;
    QString encoding;
    qsizetype strayLine = 0;
};

// Where imported rows come from: an .xlsx workbook (one of its sheets), a delimited text file
// (.csv, .txt: UTF-8 with or without BOM, GB18030; the separator found in its first line) or
// text pasted from a spreadsheet. The first row that is not blank is the header.
class ImportSource
{
public:
    static ImportSource fromFile(const QString& path);
    static ImportSource fromText(const QString& text);

    bool isWorkbook() const { return m_workbook; }
    QString path() const { return m_path; }
    // The workbook's sheets (empty for text); read() reads the chosen one.
    QStringList sheetNames() const;
    void setSheet(int index) { m_sheet = index; }
    // A text file's encoding; found by default.
    void setEncoding(TextEncoding encoding) { m_encoding = encoding; }

    // Reads the header into headers, then calls row for every further row that has a cell
    // (line is its row number in the sheet or its record number in the text, from 1).
    // row or progress (the share read, 0..1) returning false stops. False with error set when
    // the source cannot be read: also a file that is not text, bytes that are not text in the
    // file's encoding, and control characters in a cell, each named with its line.
    bool read(QStringList* headers, const std::function<bool(const QStringList& cells, int line)>& row,
        const std::function<bool(double)>& progress, QString* error) const;

    // The header and every row at once, as read() hands them; rows read before a stop stay.
    bool readAll(ImportRows* out, const std::function<bool(double)>& progress, QString* error) const;

    // The header alone; found, when given, receives a text file's encoding and stray line (the
    // whole file is gone through for them).
    bool readHeader(QStringList* headers, QString* error, ImportRows* found = nullptr) const;

private:
    bool readRows(QStringList* headers, const std::function<bool(const QStringList& cells, int line)>& row,
        const std::function<bool(double)>& progress, QString* error, ImportRows* found) const;

    QString m_path, m_text;
    TextEncoding m_encoding = TextEncoding::Auto;
    bool m_workbook = false;
    int m_sheet = 0;
};
