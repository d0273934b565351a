#include "support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>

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

} // namespace PdfReader
