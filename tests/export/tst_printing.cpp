#include "export/DocumentPainter.h"
#include "export/ExportDestination.h"
#include "export/PrintOutput.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/PdfReader.h"
#include "support/ScriptedGateway.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Printed pages through the one painter routine, read back from the PDF they make.
class TestPrinting : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedGateway* gw = nullptr;

    static PrintDocument sheet(int rowCount)
    {
        PrintDocument doc { QStringLiteral("班级成绩单"), { QStringLiteral("班级：一班    学期：2023上") }, {} };
        QList<QStringList> rows;
        for (int i = 1; i <= rowCount; ++i)
            rows << QStringList { QStringLiteral("S%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("学生%1").arg(i),
                QString::number(50 + i % 50) };
        doc.blocks << PrintBlock::heading(QStringLiteral("成绩"))
                   << PrintBlock::table({ "学号", "姓名", "分数" }, rows);
        return doc;
    }

    QString file(const QString& name) const { return dir.filePath(name); }

private slots:
    void init() { gw = new ScriptedGateway; }
    void cleanup()
    {
        delete gw;
        gw = nullptr;
    }

    // A PDF that cannot be written whole (here: the process may write no file past 4 KB, as on a
    // full disk) is reported, and the file the user chose to replace keeps what it held; a short
    // document too, whose bytes would all wait in a buffer until the end.
    void failedPdfKeepsTheReplacedFile_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("long table") << 150;
        QTest::newRow("one row") << 1;
    }
    void failedPdfKeepsTheReplacedFile()
    {
        QFETCH(int, rows);
        const QString path = file(QStringLiteral("replaced.pdf"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the earlier PDF");
        }
        QString problem;
        bool written = true;
        {
            const FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            written = writeDocumentPdf(sheet(rows), path, &problem);
            gw->answerSaveFileNames({ path });
            QCOMPARE(exportDocumentPdf(sheet(rows)), QString());
        }

        QVERIFY(!written);
        QVERIFY2(problem.contains(QStringLiteral("原来的文件保持不变")), qPrintable(problem));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the earlier PDF"));
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("replaced.pdf") });
        QCOMPARE(gw->messages.size(), 1);
        QVERIFY2(gw->messages[0].prompt.contains(QStringLiteral("文件超出了允许的大小")),
            qPrintable(gw->messages[0].prompt));
        QVERIFY(gw->openedDocuments.isEmpty());
    }

    // A long table runs onto several pages: title, head line and header row on each, every row
    // whole on exactly one page, pages numbered, Chinese text read back, the CJK font embedded.
    void longTableOnA4()
    {
        const QString path = file(QStringLiteral("sheet.pdf"));
        QVERIFY(writeDocumentPdf(sheet(150), path));
        const int pages = PdfReader::pageCount(path);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QStringList texts = PdfReader::pageTexts(path);
        QCOMPARE(texts.size(), pages);

        QList<int> seen(151, 0);
        const QRegularExpression row(QStringLiteral("S(\\d{4})\\s+学生(\\d+)\\s+(\\d+)"));
        for (int p = 0; p < pages; ++p) {
            const QString& page = texts[p];
            const QString squeezed = QString(page).remove(u' ');
            QVERIFY2(page.contains(QStringLiteral("班级成绩单")), qPrintable(page.left(200)));
            QVERIFY(squeezed.contains(QStringLiteral("班级：一班学期：2023上")));
            QVERIFY(QRegularExpression(QStringLiteral("学号\\s+姓名\\s+分数")).match(page).hasMatch());
            QVERIFY(squeezed.contains(QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages)));
            for (auto it = row.globalMatch(page); it.hasNext();) {
                const auto m = it.next();
                const int n = m.captured(1).toInt();
                QCOMPARE(m.captured(2).toInt(), n); // number and name of one row on one line
                QCOMPARE(m.captured(3).toInt(), 50 + n % 50);
                ++seen[n];
            }
        }
        for (int n = 1; n <= 150; ++n)
            QVERIFY2(seen[n] == 1, qPrintable(QStringLiteral("row %1 seen %2 times").arg(n).arg(seen[n])));

        const QStringList fonts = PdfReader::fonts(path);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(font)); // every font embedded
        QVERIFY2(fonts.join(u'\n').contains(QStringLiteral("WenQuanYi")), qPrintable(fonts.join(u'\n')));
    }

    // Between the head and the table a page shows one straight rule across the table's width, and
    // nothing else.
    void ruleUnderTheHead()
    {
        const QString path = file(QStringLiteral("rule.pdf"));
        QVERIFY(writeDocumentPdf(sheet(150), path));
        constexpr int dpi = 100;
        const QImage page = PdfReader::pageImage(path, 2, dpi);
        QVERIFY(!page.isNull());
        QRectF head, heading;
        for (const PdfReader::Word& w : PdfReader::words(path, 2)) {
            if (head.isNull() && w.text.startsWith(QStringLiteral("班级："))) // the head line, not the title
                head = w.box;
            if (heading.isNull() && w.text == QStringLiteral("学号"))
                heading = w.box;
        }
        QVERIFY(!head.isNull() && !heading.isNull());
        const auto px = [](qreal points) { return int(points * dpi / 72); };
        const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };

        // The table's outer borders, left and right of its heading row, and its top.
        const int middle = px(heading.center().y());
        int left = -1, right = -1;
        for (int x = 0; x < page.width(); ++x)
            if (dark(x, middle)) {
                left = left < 0 ? x : left;
                right = x;
            }
        QVERIFY(left >= 0 && right - left > page.width() / 2);
        int tableTop = middle;
        while (tableTop > 0 && dark(left, tableTop - 1))
            --tableTop;

        // The rows between the head's text and the table's top: the dark ones are the rule.
        QList<int> darkRows, fullRows;
        for (int y = px(head.bottom()) + 1; y < tableTop - 1; ++y) {
            int count = 0;
            for (int x = 0; x < page.width(); ++x)
                count += dark(x, y) ? 1 : 0;
            if (count == 0)
                continue;
            darkRows << y;
            bool across = true;
            for (int x = left; x <= right && across; ++x)
                across = dark(x, y);
            if (across)
                fullRows << y;
        }
        QVERIFY2(!fullRows.isEmpty(), "no straight rule across the table");
        QVERIFY2(darkRows.size() <= 2 && darkRows.last() - darkRows.first() < 2,
            qPrintable(QStringLiteral("dark rows %1 to %2").arg(darkRows.first()).arg(darkRows.last())));
    }

    // One card per page; blocks that would run over the foot move to the next page whole.
    void pageBreaksAndPictures()
    {
        PrintDocument cards;
        for (int i = 1; i <= 3; ++i) {
            if (i > 1)
                cards.blocks << PrintBlock::pageBreak();
            cards.blocks << PrintBlock::title(QStringLiteral("成绩单 %1").arg(i))
                         << PrintBlock::table({ "科目", "分数" }, { { "语文", "90" } })
                         << PrintBlock::fillIn(QStringLiteral("评语："));
        }
        QImage chart(800, 600, QImage::Format_RGB32);
        chart.fill(Qt::white);
        cards.blocks << PrintBlock::picture(chart) << PrintBlock::picture(chart);
        const QString path = file(QStringLiteral("cards.pdf"));
        QVERIFY(writeDocumentPdf(cards, path));
        // Three cards; the pictures are three quarters of the page's width high (135 mm on A4): the
        // first fits under the third card, the second moves to a page of its own.
        QCOMPARE(PdfReader::pageCount(path), 4);
        const QStringList texts = PdfReader::pageTexts(path);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(texts[i - 1].contains(QStringLiteral("成绩单 %1").arg(i)));
            QVERIFY(texts[i - 1].contains(QStringLiteral("评语：")));
        }
    }

    // The preview draws the same pages on its printer; its PDF action asks where, writes and opens.
    void previewAndExport()
    {
        previewDocument(sheet(40));
        QCOMPARE(gw->previews.size(), 1);
        QCOMPARE(gw->previews[0].title, QStringLiteral("班级成绩单"));

        const QPageLayout& layout = gw->previews[0].layout;
        QCOMPARE(layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        gw->previews[0].printTo(file(QStringLiteral("printed.pdf")));
        QVERIFY(
            PdfReader::pageTexts(file(QStringLiteral("printed.pdf"))).join(u'\f').contains(QStringLiteral("学生40")));

        gw->previews[0].exportPdf(); // cancelled: nothing written, nothing opened
        QVERIFY(gw->openedDocuments.isEmpty());
        gw->answerSaveFileNames({ file(QStringLiteral("export.pdf")) });
        gw->previews[0].exportPdf();
        QCOMPARE(gw->saveRequests.size(), 2);
        QCOMPARE(gw->saveRequests[1].title, QStringLiteral("导出PDF"));
        QVERIFY(gw->saveRequests[1].proposedPath.endsWith(QStringLiteral("/班级成绩单.pdf")));
        QCOMPARE(gw->openedDocuments, QStringList { file(QStringLiteral("export.pdf")) });
        // 40 rows take two pages, on the preview's printer as in the PDF.
        QCOMPARE(PdfReader::pageCount(file(QStringLiteral("export.pdf"))), 2);
        QCOMPARE(PdfReader::pageCount(file(QStringLiteral("printed.pdf"))), 2);
        QVERIFY(gw->messages.isEmpty());

        // A folder that cannot be written: told, nothing opened.
        gw->answerSaveFileNames({ file(QStringLiteral("missing/folder/x.pdf")) });
        QCOMPARE(exportDocumentPdf(sheet(1)), QString());
        QCOMPARE(gw->messages.size(), 1);
        QVERIFY(gw->messages[0].prompt.startsWith(QStringLiteral("无法写入PDF文件")));
        QCOMPARE(gw->openedDocuments.size(), 1);
    }

    // Qt's own preview widget shows as many pages as the PDF has: a long sheet whose rows, measured
    // at the preview printer's resolution, broke onto one page fewer (17 shown, 18 in the PDF).
    void previewShowsThePdfsPages()
    {
        const PrintDocument doc = sheet(663);
        QVERIFY(writeDocumentPdf(doc, file(QStringLiteral("sheet.pdf"))));
        const int pdfPages = PdfReader::pageCount(file(QStringLiteral("sheet.pdf")));
        QVERIFY2(pdfPages > 10, qPrintable(QString::number(pdfPages)));

        previewDocument(doc);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(gw->previews[0].layout);
        QPrintPreviewWidget preview(&printer);
        connect(&preview, &QPrintPreviewWidget::paintRequested, this, [&](QPrinter* p) { gw->previews[0].paint(p); });
        preview.updatePreview();
        QCOMPARE(preview.pageCount(), pdfPages);
    }

    // A preview of more than 200 pages is built only after a question naming how many, the number
    // of pages then drawn; a shorter one is not asked about.
    void longPreviewAsksFirst()
    {
        gw->answerMessages({ 7 });
        previewDocument(sheet(9000));
        QCOMPARE(gw->messages.size(), 1);
        const QRegularExpressionMatch asked
            = QRegularExpression(QStringLiteral("^打印预览共有 (\\d+) 页，")).match(gw->messages[0].prompt);
        QVERIFY2(asked.hasMatch(), qPrintable(gw->messages[0].prompt));
        QCOMPARE(gw->messages[0].style, 36);
        QVERIFY(gw->previews.isEmpty()); // No: nothing built

        gw->answerMessages({ 6 });
        previewDocument(sheet(9000));
        QCOMPARE(gw->previews.size(), 1);
        QVERIFY(gw->previews[0].paint);
        gw->previews[0].printTo(file(QStringLiteral("long.pdf")));
        const int pages = PdfReader::pageCount(file(QStringLiteral("long.pdf")));
        QVERIFY(pages > 200);
        QCOMPARE(asked.captured(1).toInt(), pages);

        gw->clear();
        previewDocument(sheet(1000));
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(gw->previews.size(), 1);
    }

    // 取消 in the progress of a long PDF stops it: no file written, nothing opened, nothing reported.
    void stoppedPdfWritesNothing()
    {
        QTimer stopper;
        stopper.setInterval(0);
        int cancelled = 0;
        connect(&stopper, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w);
                    progress && progress->objectName() == QStringLiteral("printProgress") && !progress->wasCanceled()) {
                    progress->cancel();
                    ++cancelled;
                }
        });
        stopper.start();
        gw->answerSaveFileNames({ file(QStringLiteral("stopped.pdf")) });
        QCOMPARE(exportDocumentPdf(sheet(3000)), QString());
        stopper.stop();
        QCOMPARE(cancelled, 1);
        QVERIFY(gw->messages.isEmpty());
        QVERIFY(gw->openedDocuments.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("stopped*") }, QDir::Files), QStringList {});

        // Drawing stopped by its progress says so; the same document drawn whole has the counted pages.
        QPdfWriter pdf(file(QStringLiteral("counted.pdf")));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        const int counted = countPages(pdf, sheet(300));
        QCOMPARE(paintDocument(pdf, sheet(300), [](int page, int) { return page < 3; }), -1);
        QVERIFY(counted > 3);
        QVERIFY(writeDocumentPdf(sheet(300), file(QStringLiteral("whole.pdf"))));
        QCOMPARE(PdfReader::pageCount(file(QStringLiteral("whole.pdf"))), counted);
    }

    // With no program for PDF files (or one that fails) the written PDF is named, its folder offered.
    // On an account without a documents folder yet the PDF's dialog starts in the documents folder,
    // made for it, as 另存为 does for a workbook, not in the folder the program was started from.
    void pdfDialogStartsInTheDocumentsFolder()
    {
        const FreshHome home;
        QCOMPARE(exportDocumentPdf(sheet(1)), QString()); // cancelled
        QCOMPARE(gw->saveRequests.size(), 1);
        QCOMPARE(gw->saveRequests[0].proposedPath, QDir(documentsFolder()).filePath(QStringLiteral("班级成绩单.pdf")));
        QVERIFY(documentsFolder().startsWith(home.path()));
        QVERIFY(QFileInfo(documentsFolder()).isDir());
    }

    void unopenedPdfIsNamed_data()
    {
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<QString>("why");
        QTest::newRow("no program for PDF") << false << "本机没有可以打开 PDF 文件的程序。";
        QTest::newRow("the program fails") << true << "无法打开导出的PDF文件。";
    }
    void unopenedPdfIsNamed()
    {
        QFETCH(bool, hasProgram);
        QFETCH(QString, why);
        const QString path = file(QStringLiteral("unopened.pdf"));
        gw->canOpenDocumentResult = hasProgram;
        gw->onOpenDocument = [path](const QString& opened) { return opened != path; };
        gw->answerSaveFileNames({ path });
        gw->answerChoices({ 0 }); // 打开文件夹
        QCOMPARE(exportDocumentPdf(sheet(3)), path);
        QCOMPARE(PdfReader::pageCount(path), 1);
        QCOMPARE(gw->choices.size(), 1);
        QCOMPARE(gw->choices[0].prompt, why + "\nPDF文件保存在：\n" + QDir::toNativeSeparators(path));
        QCOMPARE(gw->choices[0].buttons, (QStringList { "打开文件夹", "确定" }));
        const QString folder = QFileInfo(dir.path()).absoluteFilePath();
        QCOMPARE(gw->openedDocuments, (hasProgram ? QStringList { path, folder } : QStringList { folder }));
        QVERIFY(gw->messages.isEmpty());
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
