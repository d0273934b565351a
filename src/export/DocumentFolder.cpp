#include "export/DocumentFolder.h"

#include "export/ExportDestination.h"
#include "export/PrintOutput.h"
#include "export/SafeFileName.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSet>
#include <QTemporaryFile>

#include <memory>

QStringList documentPaths(const QList<NamedDocument>& documents, const QString& folder)
{
    const QDir dir(folder);
    QStringList out;
    QSet<QString> taken; // compared as a file system that ignores case would
    for (const NamedDocument& d : documents) {
        const QString stem = safeFileName(d.name);
        QString name = stem + QStringLiteral(".pdf");
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
        taken.insert(name.toLower());
        out << dir.filePath(name);
    }
    return out;
}

QString folderProblem(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("文件夹不存在。");
    // Asked of the file system itself: permissions alone do not tell (a read-only mount, root).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".scorebook-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("没有写入这个文件夹的权限，或磁盘只读。");
    return QString();
}

FolderWriteResult writeDocumentsToFolder(
    const QList<NamedDocument>& documents, const QString& folder, const FolderProgress& progress)
{
    FolderWriteResult result;
    const QStringList paths = documentPaths(documents, folder);
    for (int i = 0; i < documents.size(); ++i) {
        if (progress && !progress(i, int(documents.size()))) {
            result.stopped = true;
            break;
        }
        QString problem;
        if (!writeDocumentPdf(documents[i].document, paths[i], &problem)) {
            result.failedPath = paths[i];
            result.problem = problem;
            break;
        }
        result.written << paths[i];
    }
    return result;
}

int exportDocumentsToFolder(const QList<NamedDocument>& documents, const QString& what)
{
    const QString folder = gateway().existingFolder(QStringLiteral("导出到文件夹"), documentsFolder());
    if (folder.isEmpty())
        return 0;
    const QString native = QDir::toNativeSeparators(folder);
    if (const QString why = folderProblem(folder); !why.isEmpty()) {
        ShowMsg(QStringLiteral("无法写入文件夹“%1”。\r\n%2\r\n请换一个文件夹。").arg(native, why));
        return 0;
    }
    int existing = 0;
    for (const QString& path : documentPaths(documents, folder))
        existing += QFileInfo::exists(path) ? 1 : 0;
    if (existing > 0
        && ShowMsg(QStringLiteral("文件夹“%1”中已有 %2 个同名文件。\r\n是否替换?").arg(native).arg(existing),
               MsgStyle::Question)
            != MsgStyle::Yes)
        return 0;

    FolderWriteResult result;
    {
        const BusyCursor busy;
        QProgressDialog progress(
            QString(), QStringLiteral("取消"), 0, int(documents.size()), QApplication::activeWindow());
        progress.setObjectName(QStringLiteral("folderProgress"));
        progress.setWindowTitle(GetAppTitle());
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(500);
        progress.setAutoReset(false);
        progress.setMinimumWidth(QFontMetrics(progress.font()).horizontalAdvance(u'国') * 24);
        result = writeDocumentsToFolder(documents, folder, [&](int written, int count) {
            progress.setLabelText(QStringLiteral("正在导出第 %1 个文件，共 %2 个…").arg(written + 1).arg(count));
            progress.setValue(written); // a modal progress dialog handles the events meanwhile
            return !progress.wasCanceled();
        });
    }
    QString summary = QStringLiteral("已将 %1 个%2文件导出到“%3”。").arg(result.written.size()).arg(what, native);
    if (result.stopped)
        summary += QStringLiteral("\r\n导出已取消，其余 %1 个没有导出。").arg(documents.size() - result.written.size());
    if (!result.failedPath.isEmpty())
        summary += QStringLiteral("\r\n无法写入文件“%1”：%2\r\n其后的 %3 个没有导出。")
                       .arg(QDir::toNativeSeparators(result.failedPath), result.problem)
                       .arg(documents.size() - result.written.size());
    if (gateway().choiceBox(summary, { QStringLiteral("打开文件夹"), QStringLiteral("确定") },
            result.failedPath.isEmpty() ? MsgStyle::InformationIcon : MsgStyle::ExclamationIcon, GetAppTitle())
        == 0)
        gateway().openDocument(folder);
    return int(result.written.size());
}
