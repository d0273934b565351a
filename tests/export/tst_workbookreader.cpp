#include "export/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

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
            0, [&](const SheetRow&) { return ++seen < 2; }, [&](double share) { last = share; }));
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
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
