#pragma once

#include <QString>
#include <QStringList>

// Reads a written PDF back with poppler's tools (pdftotext, pdfinfo, pdffonts).
namespace PdfReader {

// The text of each page, laid out as on the page (one line of text per printed line).
QStringList pageTexts(const QString& path);
int pageCount(const QString& path);
// The font table of pdffonts: one line per font with its name, type and whether it is embedded.
QStringList fonts(const QString& path);

} // namespace PdfReader
