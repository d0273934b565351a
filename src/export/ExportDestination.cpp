#include "export/ExportDestination.h"

#include "data/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = documents.isEmpty() ? QDir::homePath() : documents;
    // A file dialog given a folder that is not there opens wherever the program was started.
    QDir().mkpath(folder);
    return folder;
}

QString exportFolder()
{
    // QDir::tempPath() names $TMPDIR (or TEMP on Windows) whether or not that folder is there.
    const QString temp = QDir::tempPath();
    if (QFileInfo(temp).isDir())
        return temp;
    const QString documents = documentsFolder();
    if (!QFileInfo(documents).isDir())
        return QString();
    return documents;
}

QString proposedWorkbookName(const QString& name, const QDate& day)
{
    QString base = name.trimmed();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& ch : base)
        if (forbidden.contains(ch) || ch.unicode() < 0x20)
            ch = u'_';
    if (base.isEmpty())
        base = QStringLiteral("导出");
    return base + u'-' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

QString unusedPath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    const QFileInfo info(fileName);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName(), QString::number(n), info.suffix()));
    return candidate;
}

PendingWorkbook::PendingWorkbook(const QString& folder)
{
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".Scorebook-XXXXXX.part")));
    file.setAutoRemove(false);
    if (file.open())
        m_path = file.fileName();
}

PendingWorkbook::~PendingWorkbook()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QString PendingWorkbook::keepAs(const QString& finalPath)
{
    if (m_path.isEmpty())
        return QStringLiteral("没有写好的工作簿。");
    const QString problem = WholeFile::keep(m_path, finalPath);
    if (problem.isEmpty())
        m_path.clear();
    return problem;
}
