#pragma once

#include "data/Recordset.h"

#include <QString>
#include <QVariant>

#include <functional>

class QTreeWidget;

// Writes the current view of a result set (its filter and sort) into a new workbook:
// the field names in row 1, then one row per record; date/time values as
// "yyyy-mm-dd hh:mm:ss" text, nulls empty. Then shows it (presentWorkbook). A result set
// without records does nothing. Afterwards it stands past its last record. The workbook's
// file is named after name and the day ("成绩信息-2026-12-24.xlsx").
void RecordsetPrintInExcel(const RecordsetPtr& rs, const QString& name = QString());

// Writes a list view into a new workbook: the column captions as shown, then the rows in
// display order, cell texts unchanged. An empty list view still opens a sheet.
void ListViewPrintInExcel(QTreeWidget* list, const QString& name = QString());

// Writes a table of texts into a new workbook the same way: captions, then the rows.
void TablePrintInExcel(const QStringList& headers, const QList<QStringList>& rows, const QString& name);

// The workbook writer under both: rows × columns cells from cell(row, column), into the export
// folder (exportFolder) under the name proposed for name, then shown to the user. Returns where
// the workbook is, or an empty text when it could not be written (the user has been told); an
// export that fails or raises leaves no file behind. Shows progress for long exports; rows
// beyond what one sheet holds are left out with a message.
QString writeWorkbook(const QStringList& headers, int rowCount, const std::function<QVariant(int, int)>& cell,
    const QString& name = QString());
