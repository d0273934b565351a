#pragma once

#include "export/PrintDocument.h"

#include <QString>

// Where a document goes. All three draw through the one painter routine on A4 portrait.

// The print preview; from it the user prints on paper or exports the same pages as PDF. A long
// document is previewed only after the user agreed to the number of pages, and its pages are
// drawn with a progress whose 取消 stops them. The document is the preview's: its memory goes
// back to the system when the preview closes.
void previewDocument(PrintDocument document);

// Asks where to save (the document's title as the suggested name in the documents folder),
// writes the PDF and opens it. Returns the written path, or an empty text when the user
// cancelled or the file could not be written (the user has been told).
QString exportDocumentPdf(const PrintDocument& document);

// Writes the document as a PDF file, whole or not at all; false when the file cannot be written
// (a file at path is then as it was, and *problem says why).
bool writeDocumentPdf(const PrintDocument& document, const QString& path, QString* problem = nullptr);
