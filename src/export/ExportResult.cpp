#include "export/ExportResult.h"

#include "data/WholeFile.h"
#include "export/ExportDestination.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

enum Choice { OpenFolder, SaveAs, Done };

// Moves the workbook to the place the user chose; the save dialog has already asked about
// replacing a file that is there, which is replaced only by the whole workbook (the place may be
// on another disk). Returns the workbook's path afterwards.
QString moveWorkbook(const QString& from, QString to)
{
    if (QFileInfo(to).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        to += QStringLiteral(".xlsx");
    if (QFileInfo(to).absoluteFilePath() == QFileInfo(from).absoluteFilePath())
        return from;
    if (const QString problem = WholeFile::copy(from, to, WholeFile::Access::Usual); !problem.isEmpty()) {
        ShowMsg(
            QStringLiteral("无法把工作簿保存到“%1”：%2\r\n工作簿仍在原处。").arg(QDir::toNativeSeparators(to), problem),
            MsgStyle::Information);
        return from;
    }
    QFile::remove(from);
    return to;
}

// Opens the folder that holds the file at path, or says that it cannot.
void openFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!gateway().openDocument(folder))
        ShowMsg(QStringLiteral("无法打开文件夹“%1”。").arg(QDir::toNativeSeparators(folder)), MsgStyle::Information);
}

} // namespace

QString presentWorkbook(const QString& path, const QString& proposedName)
{
    const bool hasProgram = gateway().canOpenDocument(path);
    if (hasProgram && gateway().openDocument(path))
        return path;
    const QString why = hasProgram ? QStringLiteral("无法用电子表格程序打开导出的工作簿。")
                                   : QStringLiteral("本机没有可以打开 .xlsx 工作簿的程序。");
    QString where = path;
    for (;;) {
        const int pressed
            = gateway().choiceBox(why + QStringLiteral("\n工作簿保存在：\n") + QDir::toNativeSeparators(where),
                { QStringLiteral("打开文件夹"), QStringLiteral("另存为…"), QStringLiteral("确定") },
                MsgStyle::InformationIcon, GetAppTitle());
        if (pressed == OpenFolder) {
            openFolderOf(where);
            return where;
        }
        if (pressed != SaveAs)
            return where;
        const QString documents = documentsFolder();
        const QString target = gateway().saveFileName(
            QStringLiteral("另存为"), QDir(documents).filePath(proposedName), QStringLiteral("Excel 工作簿 (*.xlsx)"));
        if (!target.isEmpty())
            where = moveWorkbook(where, target);
    }
}

void presentPdf(const QString& path)
{
    const bool hasProgram = gateway().canOpenDocument(path);
    if (hasProgram && gateway().openDocument(path))
        return;
    const QString why
        = hasProgram ? QStringLiteral("无法打开导出的PDF文件。") : QStringLiteral("本机没有可以打开 PDF 文件的程序。");
    const int pressed
        = gateway().choiceBox(why + QStringLiteral("\nPDF文件保存在：\n") + QDir::toNativeSeparators(path),
            { QStringLiteral("打开文件夹"), QStringLiteral("确定") }, MsgStyle::InformationIcon, GetAppTitle());
    if (pressed == OpenFolder)
        openFolderOf(path);
}
