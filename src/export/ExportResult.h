#pragma once

#include <QString>

// Ends an export visibly: the written workbook opens with the desktop's spreadsheet program,
// or, when there is none or it fails, a message names where the workbook was saved and offers
// "打开文件夹" and "另存为…" (a save dialog in the documents folder proposing proposedName).
// Returns where the workbook is in the end.
QString presentWorkbook(const QString& path, const QString& proposedName);

// Ends the writing of a PDF the user placed: it opens with the desktop's program for PDF files, or,
// when there is none or it fails, a message names where it was saved and offers "打开文件夹".
void presentPdf(const QString& path);
