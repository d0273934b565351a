#pragma once

#include "export/PrintDocument.h"

#include <QString>

// Where a document goes. All three draw through the one painter routine on A4 portrait.

// The print preview; from it the user prints on paper or exports the same pages as PDF.
void previewDocument(const PrintDocument& document);

// Asks where to save (the document's title as the suggested name in the documents folder),
// writes the PDF and opens it. Returns the written path, or an empty text when the user
// cancelled or the file could not be written (the user has been told).
QString exportDocumentPdf(const PrintDocument& document);

// Writes the document as a PDF file, whole or not at all; false when the file cannot be written
// (a file at path is then as it was, and *problem says why).
bool writeDocumentPdf(const PrintDocument& document, const QString& path, QString* problem = nullptr);
