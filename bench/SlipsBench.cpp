#include "SlipsBench.h"

#include "BenchTable.h"
#include "Measure.h"

#include "analysis/ReportCards.h"
#include "analysis/ScoreSlips.h"
#include "analysis/SelectionScores.h"
#include "data/LargeSchool.h"
#include "export/DocumentFolder.h"
#include "export/DocumentPainter.h"
#include "export/PrintOutput.h"
#include "support/PdfReader.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kGrade = 600;

// The strips written straight onto a PDF writer: each strip's caption, its cells in columns of equal
// width and the dashed line, as many as fit a page; no measuring, no layout pass, no whole-file write.
void handWritten(const QList<StudentPrintout>& parts, const QString& path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(kPageResolution);
    pdf.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter(&pdf);
    const QFont caption = printFont(10, true);
    const QFont cells = printFont(8);
    const qreal width = pdf.width();
    const qreal line = QFontMetricsF(cells, &pdf).height() * 1.6;
    qreal y = 0;
    for (const StudentPrintout& part : parts)
        for (const PrintBlock& strip : part.blocks) {
            const qreal height = line * qreal(strip.rows.size() + 3);
            if (y > 0 && y + height > pdf.height()) {
                pdf.newPage();
                y = 0;
            }
            painter.setFont(caption);
            painter.drawText(QRectF(0, y, width, line), Qt::AlignVCenter, strip.text);
            y += line;
            painter.setFont(cells);
            const qreal cell = width / qreal(std::max<qsizetype>(1, strip.headers.size()));
            for (const QStringList& row : QList<QStringList> { strip.headers } + strip.rows) {
                for (int c = 0; c < strip.headers.size(); ++c) {
                    const QRectF box(c * cell, y, cell, line);
                    painter.drawRect(box);
                    painter.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignVCenter, row.value(c));
                }
                y += line;
            }
            painter.setPen(Qt::DashLine);
            painter.drawLine(QPointF(0, y + line / 2), QPointF(width, y + line / 2));
            painter.setPen(Qt::SolidLine);
            y += line;
        }
}

} // namespace

void benchSlips(int reps)
{
    QStringList classes;
    int students = 0;
    for (int c = 0; students < kGrade; ++c) {
        classes << LargeSchool::className(c);
        students += LargeSchool::classSize(c);
    }
    const QString term = LargeSchool::termName(0);
    header(qPrintable(QStringLiteral("成绩条 of %1 students in %2 classes, 期末").arg(students).arg(classes.size())));

    QList<StudentPrintout> parts;
    const double build = measure::medianMillis(reps, [&] {
        parts.clear();
        for (const QString& cls : classes) {
            ReportCardOptions options = readStudentPrintoutOptions(PublicationPolicy::Slip, ScoreShown::ScoreAndLevel);
            options.examName = LargeSchool::examName(0, LargeSchool::kMainExam);
            parts << scoreSlipParts(
                SelectionScores::read({ QString(), cls, term, QString(), true, {}, {} }), cls, term, options);
        }
    });
    std::printf("%s %11.2f  (%lld strips)\n", padded("read and build the slips", 44).c_str(), build,
        static_cast<long long>(parts.size()));

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("slips.pdf"));
    const QString hand = dir.filePath(QStringLiteral("hand.pdf"));
    const PrintDocument slips = scoreSlips(parts, true);
    const int rounds = std::min(reps, 3);
    const double oursOne = measure::medianMillis(rounds, [&] { writeDocumentPdf(slips, ours); });
    const double handOne = measure::medianMillis(rounds, [&] { handWritten(parts, hand); });
    row("one PDF of every slip (vs QPdfWriter directly)", oursOne, handOne,
        qPrintable(QStringLiteral("%1 pages / %2").arg(PdfReader::pageCount(ours)).arg(PdfReader::pageCount(hand))));

    QList<NamedDocument> files;
    for (const StudentPrintout& part : parts) {
        const QString name = part.number + u'-' + part.name;
        files << NamedDocument { name, PrintDocument { name, {}, part.blocks } };
    }
    const QString folder = dir.filePath(QStringLiteral("ours"));
    const QString handFolder = dir.filePath(QStringLiteral("hand"));
    QDir().mkpath(folder);
    QDir().mkpath(handFolder);
    int written = 0;
    const double oursEach
        = measure::medianMillis(rounds, [&] { written = int(writeDocumentsToFolder(files, folder).written.size()); });
    const double handEach = measure::medianMillis(rounds, [&] {
        for (const StudentPrintout& part : parts)
            handWritten({ part }, QDir(handFolder).filePath(part.number + QStringLiteral(".pdf")));
    });
    row("one PDF a student (vs QPdfWriter directly)", oursEach, handEach,
        qPrintable(QStringLiteral("%1 files").arg(written)));
}
