#include "export/PrintOutput.h"

#include "data/WholeFile.h"
#include "export/ExportDestination.h"
#include "export/ExportResult.h"

#include "export/DocumentPainter.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>

namespace {

const QPageLayout& a4Portrait()
{
    static const QPageLayout layout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return layout;
}

// A file name from the title: characters a file system refuses become "_".
QString fileNameFor(const QString& title)
{
    QString name = title.isEmpty() ? QStringLiteral("成绩") : title;
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    return name + QStringLiteral(".pdf");
}

} // namespace

void previewDocument(const PrintDocument& document)
{
    gateway().printPreview(
        document.title,
        [document](QPrinter* printer) {
            const BusyCursor busy;
            // Laid out at the PDF's resolution: text measured at another rounds otherwise, and the
            // rows then break onto other pages (17 pages shown, 18 in the PDF).
            printer->setResolution(kPageResolution);
            paintDocument(*printer, document);
        },
        [document] { exportDocumentPdf(document); }, a4Portrait());
}

bool writeDocumentPdf(const PrintDocument& document, const QString& path, QString* problem)
{
    // Made in memory, then written beside the target and renamed over it only when every byte
    // reached the disk: a failure (a full disk, a file that cannot be replaced) leaves a file the
    // user chose to replace as it was.
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter pdf(&made);
        pdf.setTitle(document.title);
        pdf.setCreator(GetAppTitle());
        pdf.setResolution(kPageResolution);
        pdf.setPageLayout(a4Portrait());
        pages = paintDocument(pdf, document);
    }
    const QString why = pages == 0 ? QStringLiteral("没有可以导出的页。")
                                   : WholeFile::write(path, made.data(), WholeFile::Access::Usual);
    if (problem)
        *problem = why;
    return why.isEmpty();
}

QString exportDocumentPdf(const PrintDocument& document)
{
    const QString folder = documentsFolder();
    const QString path = gateway().saveFileName(QStringLiteral("导出PDF"),
        QDir(folder).filePath(fileNameFor(document.title)), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return QString();
    QString problem;
    {
        const BusyCursor busy;
        writeDocumentPdf(document, path, &problem);
    }
    if (!problem.isEmpty()) {
        ShowMsg(QStringLiteral("无法写入PDF文件“%1”。\r\n%2\r\n请换一个位置。")
                    .arg(QDir::toNativeSeparators(path), problem));
        return QString();
    }
    presentPdf(path);
    return path;
}
