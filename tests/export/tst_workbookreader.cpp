#include "export/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

#include <map>

using namespace Qt::StringLiterals;

// Workbooks as a spreadsheet program writes them, read back row by row.
class TestWorkbookReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Two sheets: 成绩 with texts, numbers, a boolean, a formula and gaps; 学生 with one row.
    // constantMemory makes libxlsxwriter write inline strings instead of shared ones.
    QString writeFixture(const char* name, bool constantMemory)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        lxw_workbook_options options {};
        options.constant_memory = constantMemory;
        lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
        lxw_worksheet* scores = workbook_add_worksheet(wb, "成绩");
        lxw_worksheet* students = workbook_add_worksheet(wb, "学生");
        worksheet_write_string(scores, 0, 0, "学号", nullptr);
        worksheet_write_string(scores, 0, 1, "姓名", nullptr);
        worksheet_write_string(scores, 0, 3, "分数", nullptr);
        worksheet_write_number(scores, 1, 0, 101, nullptr);
        worksheet_write_string(scores, 1, 1, "张三", nullptr);
        worksheet_write_number(scores, 1, 3, 92.5, nullptr);
        worksheet_write_boolean(scores, 3, 0, 1, nullptr);
        worksheet_write_formula_num(scores, 3, 2, "=1+2", nullptr, 3);
        worksheet_write_number(scores, 3, 3, 0.1 + 0.2, nullptr);
        worksheet_write_string(students, 0, 0, "一班", nullptr);
        if (workbook_close(wb) != LXW_NO_ERROR)
            return QString();
        return path;
    }

    // A workbook of one sheet written part by part, for what no spreadsheet program writes. The
    // sheet's name looks like a placeholder of a message: it must reach the message as it is.
    QString writeParts(const char* name, const QByteArray& sheet, const QByteArray& sharedStrings = QByteArray())
    {
        return writePackage(name, "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>", sharedStrings);
    }

    QString writePackage(const char* name, const QByteArray& sheetPart, const QByteArray& sharedStrings)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        std::map<QByteArray, QByteArray> parts = {
            { "xl/workbook.xml",
                "<workbook xmlns:r=\"r\"><sheets><sheet name=\"表%2\" sheetId=\"1\" "
                "r:id=\"rId1\"/></sheets></workbook>" },
            { "xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>" },
            { "xl/worksheets/sheet1.xml", sheetPart },
        };
        if (!sharedStrings.isEmpty())
            parts["xl/sharedStrings.xml"] = sharedStrings;
        zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!zf)
            return QString();
        bool ok = true;
        for (const auto& [part, content] : parts) {
            ok = ok
                && zipOpenNewFileInZip64(
                       zf, part.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 1)
                    == ZIP_OK
                && zipWriteInFileInZip(zf, content.constData(), unsigned(content.size())) == ZIP_OK
                && zipCloseFileInZip(zf) == ZIP_OK;
        }
        return zipClose(zf, nullptr) == ZIP_OK && ok ? path : QString();
    }

    static QList<SheetRow> readAll(WorkbookReader& reader, int sheet)
    {
        QList<SheetRow> rows;
        if (!reader.readSheet(sheet, [&](const SheetRow& r) {
                rows << r;
                return true;
            }))
            rows.clear();
        return rows;
    }

private slots:
    void cellsOfAChosenSheet_data()
    {
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }

    void cellsOfAChosenSheet()
    {
        QFETCH(bool, constantMemory);
        const QString path = writeFixture(constantMemory ? "inline.xlsx" : "shared.xlsx", constantMemory);
        QVERIFY(!path.isEmpty());
        WorkbookReader reader;
        QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
        QCOMPARE(reader.sheetNames(), (QStringList { QStringLiteral("成绩"), QStringLiteral("学生") }));

        const QList<SheetRow> rows = readAll(reader, 0);
        QCOMPARE(rows.size(), 3); // the empty third row is not reported
        QCOMPARE(rows[0].number, 0);
        QCOMPARE(rows[0].cells, (QStringList { "学号", "姓名", "", "分数" }));
        QCOMPARE(rows[0].kinds, QStringLiteral("ss s"));
        QCOMPARE(rows[1].cells, (QStringList { "101", "张三", "", "92.5" }));
        QCOMPARE(rows[1].kinds, QStringLiteral("ns n"));
        QCOMPARE(rows[2].number, 3);
        QCOMPARE(rows[2].cells, (QStringList { "1", "", "3", "0.3" })); // shortest text, not 0.30000000000000004
        QCOMPARE(rows[2].kinds, QStringLiteral("b nn"));

        const QList<SheetRow> second = readAll(reader, 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].cells, QStringList { QStringLiteral("一班") });
        QVERIFY(!reader.readSheet(2, [](const SheetRow&) { return true; }));
    }

    void stopsWhenAskedAndReportsProgress()
    {
        const QString path = writeFixture("stop.xlsx", false);
        WorkbookReader reader;
        QVERIFY(reader.open(path));
        int seen = 0;
        double last = 0;
        QVERIFY(reader.readSheet(
            0, [&](const SheetRow&) { return ++seen < 2; },
            [&](double share) {
                last = share;
                return true;
            }));
        QCOMPARE(seen, 2);
        QVERIFY(last > 0 && last <= 1.0);
    }

    void refusesWhatIsNoWorkbook_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file") << QByteArray("学号,姓名\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut short") << QByteArray("PK\x03\x04");
    }

    void refusesWhatIsNoWorkbook()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("bad.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        WorkbookReader reader;
        QVERIFY(!reader.open(path));
        QVERIFY(reader.errorString().contains(QStringLiteral("不是可以读取的 Excel 工作簿")));
    }

    void damagedSheetIsAnError()
    {
        // A workbook whose first sheet is cut in the middle of a cell.
        const QString path = m_dir.filePath(QStringLiteral("damaged.xlsx"));
        lxw_workbook* wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "x", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("xl/worksheets/sheet1.xml");
        QVERIFY(at > 0);
        // Overwrite the compressed data behind the first local header's name with noise.
        for (qsizetype i = at + 30; i < at + 60 && i < bytes.size(); ++i)
            bytes[i] = char(0x5A);
        f.seek(0);
        f.write(bytes);
        f.close();
        WorkbookReader reader;
        QVERIFY(reader.open(path)); // the directory at the end is intact
        QVERIFY(!reader.readSheet(0, [](const SheetRow&) { return true; }));
        QVERIFY(!reader.errorString().isEmpty());
    }

    // Workbooks that would make the reader take more than memory or time allow are refused,
    // and say what is too large; the rows before it have been read.
    void boundsOfWhatIsRead_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QString>("refusal");
        const QByteArray first = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>学号</t></is></c></row>";
        const QByteArray cell = "<c r=\"%1\" t=\"inlineStr\"><is><t>x</t></is></c>";
        const auto row2 = [&](const QByteArray& ref) {
            return first + "<row r=\"2\">" + QByteArray(cell).replace("%1", ref) + "</row>";
        };
        QTest::newRow("column after XFD") << row2("XFE2") << QByteArray() << "“表%2”第 2 行有单元格在最后一列 XFD 之后";
        QTest::newRow("column letters beyond int")
            << row2("ZZZZZZZZZZZZZZ2") << QByteArray() << "第 2 行有单元格在最后一列 XFD 之后";
        QTest::newRow("cell of 32768 characters") << first + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>"
                + QByteArray(32768, 'x') + "</t></is></c></row>"
                                                  << QByteArray() << "“表%2”第 2 行有单元格超过 32767 个字符";
        QTest::newRow("shared strings unpacking to over 64 MB")
            << first << "<sst>" + QByteArray(64 * 1024 * 1024, ' ') + "</sst>"
            << "“xl/sharedStrings.xml”解压后超过 64 MB";
        const QByteArray sharedFirst = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        QTest::newRow("cell text of 64 MB") << first + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>"
                + QByteArray(64 * 1024 * 1024, 'x') + "</t></is></c></row>"
                                            << QByteArray() << "“表%2”第 2 行有单元格超过 32767 个字符";
        QTest::newRow("tag of 2 MB") << first + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\" x=\""
                + QByteArray(2 * 1024 * 1024, 'x') + "\"><is><t>x</t></is></c></row>"
                                     << QByteArray() << "“表%2”第 2 行处有超过 1024 KB 的一段内容";
        QTest::newRow("comment never closed") << first + "<!-- " << QByteArray() << "“表%2”已损坏";
        QTest::newRow("shared strings cut short") << sharedFirst << QByteArray("<sst><si><t>学号</t></si><si><t>张")
                                                  << "的共享字符串（xl/sharedStrings.xml）已损坏";
        QTest::newRow("shared strings not XML") << sharedFirst << QByteArray("<sst><si><t>学号</t></sst></si>")
                                                << "的共享字符串（xl/sharedStrings.xml）已损坏";
        QTest::newRow("shared string beyond the list")
            << sharedFirst + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"
            << QByteArray("<sst><si><t>学号</t></si></sst>") << "“表%2”第 2 行的单元格引用了不存在的共享字符串";
        QTest::newRow("shared string index not a number")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>x</v></c></row>")
            << QByteArray("<sst><si><t>学号</t></si></sst>") << "“表%2”第 1 行的单元格引用了不存在的共享字符串";
        QTest::newRow("shared string of 32768 characters")
            << sharedFirst << "<sst><si><t>" + QByteArray(32768, 'x') + "</t></si></sst>"
            << "“表%2”第 1 行有单元格超过 32767 个字符";
    }

    void boundsOfWhatIsRead()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QString, refusal);
        const QString path = writeParts("bounds.xlsx", sheet, sharedStrings);
        QVERIFY(!path.isEmpty());
        WorkbookReader reader;
        QList<SheetRow> rows;
        const bool read = reader.open(path) && reader.readSheet(0, [&](const SheetRow& r) {
            rows << r;
            return true;
        });
        QVERIFY(!read);
        QVERIFY2(reader.errorString().contains(refusal), qPrintable(reader.errorString()));
        if (sharedStrings.isEmpty()) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].cells, QStringList { QStringLiteral("学号") });
        }
    }

    // Each row has a number of its own, after the one before, whatever its r attribute says:
    // missing, negative, beyond int, beyond the last row of a sheet, repeated.
    void eachRowKeepsItsOwnNumber()
    {
        QByteArray sheet;
        for (const char* r : { " r=\"3\"", "", " r=\"-5\"", " r=\"99999999999\"", " r=\"1048577\"", " r=\"3\"",
                 " r=\"x\"", " r=\"12\"" })
            sheet += QByteArray("<row") + r + "><c t=\"inlineStr\"><is><t>a</t></is></c></row>";
        const QString path = writeParts("numbers.xlsx", sheet);
        WorkbookReader reader;
        QVERIFY(reader.open(path));
        QList<int> numbers;
        for (const SheetRow& row : readAll(reader, 0))
            numbers << row.number;
        QCOMPARE(numbers, (QList<int> { 2, 3, 4, 5, 6, 7, 8, 11 }));
    }

    // Comments, instructions and CDATA of any length, in any place the XML allows, and a part in
    // UTF-16: the cells read as their text.
    void markupAroundTheCellsLeavesTheirText_data()
    {
        QTest::addColumn<QByteArray>("sheetPart");
        QTest::addColumn<QStringList>("cells");
        const auto part = [](const QByteArray& rows) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet><sheetData>" + rows
                + "</sheetData></worksheet>";
        };
        const auto cell = [](const QByteArray& inner) {
            return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + inner
                + "</t></is></c><c r=\"B1\"><v>85</v></c></row>";
        };
        const QByteArray mega(8 * 1024 * 1024, '-');
        QTest::newRow("comment inside a text") << part(cell("张<!-- x -->三")) << QStringList { "张三", "85" };
        QTest::newRow("comment of 8 MB") << part("<!--" + QByteArray(8 * 1024 * 1024, 'x') + "-->" + cell("张三"))
                                         << QStringList { "张三", "85" };
        QTest::newRow("instruction of 8 MB inside a text")
            << part(cell("张<?x " + mega + "?>三")) << QStringList { "张三", "85" };
        QTest::newRow("CDATA with markup")
            << part(cell("<![CDATA[<b>&amp; ]]]]><![CDATA[>]]>")) << QStringList { "<b>&amp; ]]>", "85" };
        QTest::newRow("CDATA of the longest text")
            << part(cell("<![CDATA[" + QByteArray(32767, '<') + "]]>")) << QStringList { QString(32767, u'<'), "85" };
        QTest::newRow("quoted > and quotes in a tag") << part(
            "<row r=\"1\" x=\"a>b\" y='\"'><c r=\"A1\" t=\"inlineStr\"><is><t>张三</t></is></c>"
            "<c r=\"B1\"><v>85</v></c></row>") << QStringList { "张三", "85" };
        QString utf16Text = QString::fromUtf8(part(cell("张三"))).replace(u"UTF-8"_s, u"UTF-16"_s);
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2); // little-endian here
        QTest::newRow("part in UTF-16") << utf16 << QStringList { "张三", "85" };
    }

    void markupAroundTheCellsLeavesTheirText()
    {
        QFETCH(QByteArray, sheetPart);
        QFETCH(QStringList, cells);
        const QString path = writePackage("markup.xlsx", sheetPart, QByteArray());
        WorkbookReader reader;
        QVERIFY(reader.open(path));
        const QList<SheetRow> rows = readAll(reader, 0);
        QVERIFY2(rows.size() == 1, qPrintable(reader.errorString()));
        QCOMPARE(rows[0].cells, cells);
    }

    // Just within the bounds: the last column and a cell of the longest text read as they are.
    void lastColumnAndLongestTextRead()
    {
        const QByteArray longest(32767, 'x');
        const QString path = writeParts(
            "edge.xlsx", "<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>" + longest + "</t></is></c></row>");
        WorkbookReader reader;
        QVERIFY(reader.open(path));
        const QList<SheetRow> rows = readAll(reader, 0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].cells.size(), 16384);
        QCOMPARE(rows[0].cells.last(), QString::fromLatin1(longest));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
