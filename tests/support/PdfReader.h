#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reads a written PDF back with poppler's tools (pdftotext, pdfinfo, pdffonts, pdftoppm).
namespace PdfReader {

// The text of each page, laid out as on the page (one line of text per printed line).
QStringList pageTexts(const QString& path);
int pageCount(const QString& path);
// The font table of pdffonts: one line per font with its name, type and whether it is embedded.
QStringList fonts(const QString& path);

// One page (from 1) drawn in shades of grey at the given resolution, without smoothing, so that a
// thin line is a run of dark pixels. A null image when it cannot be drawn.
QImage pageImage(const QString& path, int page, int dpi);

struct Word
{
    QString text;
    QRectF box; // in points from the page's top left corner
};
// The words of one page (from 1) with the box each is drawn in.
QList<Word> words(const QString& path, int page);

} // namespace PdfReader
