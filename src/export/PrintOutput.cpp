#include "export/PrintOutput.h"

#include "data/WholeFile.h"
#include "export/ExportDestination.h"
#include "export/ExportResult.h"
#include "export/SafeFileName.h"

#include "export/DocumentPainter.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/Platform.h"
#include "shell/UiGateway.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace {

const QPageLayout& a4Portrait()
{
    static const QPageLayout layout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return layout;
}

// A file name from the title that a file system takes.
QString fileNameFor(const QString& title)
{
    return safeFileName(title.isEmpty() ? QStringLiteral("成绩") : title) + QStringLiteral(".pdf");
}

// A preview this long is built only after the user has agreed: its pages take minutes and
// gigabytes.
constexpr int kPagesWithoutAsking = 200;
// Shorter documents draw before anyone waits.
constexpr int kPagesWithoutProgress = 20;

// Draws the document with a progress dialog whose 取消 stops it; false when it was stopped.
bool paintWithProgress(QPagedPaintDevice& device, const PrintDocument& document)
{
    const BusyCursor busy;
    std::unique_ptr<QProgressDialog> progress;
    const int drawn = paintDocument(device, document, [&](int page, int pages) {
        if (pages < kPagesWithoutProgress)
            return true;
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(
                QString(), QStringLiteral("取消"), 0, pages, QApplication::activeWindow());
            progress->setObjectName(QStringLiteral("printProgress"));
            progress->setWindowTitle(GetAppTitle());
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->setAutoReset(false);
            progress->setMinimumWidth(QFontMetrics(progress->font()).horizontalAdvance(u'国') * 24);
        }
        progress->setLabelText(QStringLiteral("正在生成第 %1 页，共 %2 页…").arg(page).arg(pages));
        progress->setValue(page - 1); // a modal progress dialog handles the events meanwhile
        return !progress->wasCanceled();
    });
    return drawn >= 0;
}

enum class PdfResult { Written, Failed, Stopped };

// Made in memory, then written beside the target and renamed over it only when every byte
// reached the disk: a failure (a full disk, a file that cannot be replaced) or a stop leaves a
// file the user chose to replace as it was.
PdfResult writePdf(const PrintDocument& document, const QString& path, bool withProgress, QString* problem)
{
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    int pages = 0;
    bool stopped = false;
    {
        QPdfWriter pdf(&made);
        pdf.setTitle(document.title);
        pdf.setCreator(GetAppTitle());
        pdf.setResolution(kPageResolution);
        pdf.setPageLayout(a4Portrait());
        if (withProgress)
            stopped = !paintWithProgress(pdf, document);
        else
            pages = paintDocument(pdf, document);
    }
    if (stopped)
        return PdfResult::Stopped;
    const QString why = !withProgress && pages == 0 ? QStringLiteral("没有可以导出的页。")
                                                    : WholeFile::write(path, made.data(), WholeFile::Access::Usual);
    if (problem)
        *problem = why;
    return why.isEmpty() ? PdfResult::Written : PdfResult::Failed;
}

} // namespace

void previewDocument(PrintDocument document)
{
    int pages = 0;
    {
        const BusyCursor busy;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(a4Portrait());
        printer.setResolution(kPageResolution); // as the preview lays the pages out
        pages = countPages(printer, document);
    }
    if (pages > kPagesWithoutAsking
        && ShowMsg(QStringLiteral("打印预览共有 %1 页，生成需要较长时间并占用大量内存。\r\n是否继续?").arg(pages),
               MsgStyle::Question)
            != MsgStyle::Yes)
        return;
    gateway().printPreview(
        document.title,
        [document](QPrinter* printer) {
            // Laid out at the PDF's resolution: text measured at another rounds otherwise, and the
            // rows then break onto other pages (17 pages shown, 18 in the PDF).
            printer->setResolution(kPageResolution);
            return paintWithProgress(*printer, document);
        },
        [document] { exportDocumentPdf(document); }, a4Portrait());
    // The preview and its pages are gone; the document's cells go now, and the memory of both
    // back to the system.
    document = PrintDocument();
    Platform::releaseFreedMemory();
}

bool writeDocumentPdf(const PrintDocument& document, const QString& path, QString* problem)
{
    return writePdf(document, path, false, problem) == PdfResult::Written;
}

QString exportDocumentPdf(const PrintDocument& document)
{
    const QString folder = documentsFolder();
    const QString path = gateway().saveFileName(QStringLiteral("导出PDF"),
        QDir(folder).filePath(fileNameFor(document.title)), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return QString();
    QString problem;
    if (writePdf(document, path, true, &problem) == PdfResult::Stopped)
        return QString();
    if (!problem.isEmpty()) {
        ShowMsg(QStringLiteral("无法写入PDF文件“%1”。\r\n%2\r\n请换一个位置。")
                    .arg(QDir::toNativeSeparators(path), problem));
        return QString();
    }
    presentPdf(path);
    return path;
}
