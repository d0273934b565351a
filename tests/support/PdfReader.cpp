#include "support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace PdfReader {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QStringList pageTexts(const QString& path)
{
    QStringList pages = run(QStringLiteral("pdftotext"), { "-layout", "-enc", "UTF-8", path, "-" }).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // the text ends with a form feed
    return pages;
}

int pageCount(const QString& path)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), { path }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList fonts(const QString& path)
{
    QStringList lines = run(QStringLiteral("pdffonts"), { path }).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2); // after the column captions and their underline
}

QImage pageImage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
        { "-png", "-gray", "-aa", "no", "-aaVector", "no", "-r", QString::number(dpi), "-f", QString::number(page),
            "-l", QString::number(page), "-singlefile", path, prefix });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

QList<Word> words(const QString& path, int page)
{
    const QString html = run(QStringLiteral("pdftotext"),
        { "-bbox", "-enc", "UTF-8", "-f", QString::number(page), "-l", QString::number(page), path, "-" });
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                 "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out << Word { QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(),
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) };
    }
    return out;
}

} // namespace PdfReader
