#pragma once

#include "export/PrintDocument.h"

#include <QFont>

#include <functional>

class QPagedPaintDevice;

// Told as each page is begun (its number, the number of pages); returning false stops the drawing.
using PageProgress = std::function<bool(int page, int pages)>;

// The one routine that lays out and draws a document on a paged device: the print preview's
// printer, a real printer and a PDF writer alike. Every page carries the title, the head lines
// and "第 n 页 / 共 m 页"; a table's header row repeats on each page it runs onto and a row that
// does not fit on a page moves whole to the next.
// Returns the number of pages drawn, or -1 when progress stopped the drawing.
int paintDocument(QPagedPaintDevice& device, const PrintDocument& document, const PageProgress& progress = {});

// The number of pages paintDocument draws on the device, found without drawing nor measuring
// cells, so that a long document can be announced before it is built.
int countPages(QPagedPaintDevice& device, const PrintDocument& document);

// The resolution every output lays pages out at (preview, paper, PDF), so that all break the same.
constexpr int kPageResolution = 300;

// The printout's font: a CJK face where one is installed, so the characters are drawn and embedded.
QFont printFont(qreal pointSize, bool bold = false);
