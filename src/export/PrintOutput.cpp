#include "export/PrintOutput.h"

#include "export/ExportDestination.h"
#include "export/ExportResult.h"

#include "export/DocumentPainter.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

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
            paintDocument(*printer, document);
        },
        [document] { exportDocumentPdf(document); }, a4Portrait());
}

bool writeDocumentPdf(const PrintDocument& document, const QString& path)
{
    // Written beside the target and renamed over it only when every byte went out: a failure
    // (a full disk, a file that cannot be replaced) leaves a file the user chose to replace as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(document.title);
        pdf.setCreator(GetAppTitle());
        pdf.setResolution(300);
        pdf.setPageLayout(a4Portrait());
        pages = paintDocument(pdf, document);
    }
    if (pages == 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString exportDocumentPdf(const PrintDocument& document)
{
    const QString folder = documentsFolder();
    const QString path = gateway().saveFileName(QStringLiteral("导出PDF"),
        QDir(folder).filePath(fileNameFor(document.title)), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return QString();
    bool written = false;
    {
        const BusyCursor busy;
        written = writeDocumentPdf(document, path);
    }
    if (!written) {
        ShowMsg(QStringLiteral("无法写入PDF文件“%1”，请换一个位置。").arg(QDir::toNativeSeparators(path)));
        return QString();
    }
    presentPdf(path);
    return path;
}
