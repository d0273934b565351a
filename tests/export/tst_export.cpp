#include "data/AdoType.h"
#include "data/Value.h"
#include "export/WorkbookExport.h"
#include "support/ScriptedGateway.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <limits>

// The spreadsheet export, read back from the written workbook.
class TestExport : public QObject
{
    Q_OBJECT
    ScriptedGateway* ui = nullptr;

    // Three records of four fields: a number, a text, a date/time and a score that may be null.
    static RecordsetPtr students()
    {
        const QVector<FieldInfo> fields = { { "ID", AdoType::Integer }, { "姓名", AdoType::VarWChar },
            { "入学", AdoType::DBTimeStamp }, { "分数", AdoType::Double } };
        QVector<QVector<QVariant>> rows = {
            { 1, QStringLiteral("张三"), QDateTime(QDate(2008, 5, 1), QTime(14, 30)), 85.0 },
            { 2, QStringLiteral("O'Brien"), QDateTime(QDate(2009, 12, 31), QTime(9, 5, 7)), Value::null() },
            { 3, QStringLiteral("007"), Value::null(), 72.5 },
        };
        return std::make_shared<Recordset>(fields, rows);
    }

    // The one opened workbook's first sheet; a workbook that cannot be read fails the test.
    QVector<QStringList> exportedSheet(QVector<QStringList>* kinds = nullptr)
    {
        QVector<QStringList> rows;
        [&] {
            QCOMPARE(ui->openedDocuments.size(), 1);
            QVERIFY2(readFirstSheet(ui->openedDocuments.first(), &rows, kinds), "the workbook could not be read");
        }();
        return rows;
    }

private slots:
    void init() { ui = new ScriptedGateway; }
    void cleanup()
    {
        for (const QString& path : ui->openedDocuments)
            QFile::remove(path);
        delete ui;
    }

    void recordsetRows()
    {
        RecordsetPtr rs = students();
        RecordsetPrintInExcel(rs);
        QCOMPARE(exportedSheet(),
            (QVector<QStringList> { { "ID", "姓名", "入学", "分数" }, { "1", "张三", "2008-05-01 14:30:00", "85" },
                { "2", "O'Brien", "2009-12-31 09:05:07" }, { "3", "007", "", "72.5" } }));
        QVERIFY(rs->Eof());
        QCOMPARE(ui->prompts(), QStringList {});
    }

    // The export walks the current view: only the rows the filter lets through, in sort order.
    void recordsetCurrentView()
    {
        RecordsetPtr rs = students();
        rs->setFilter(QStringLiteral("[ID]  > 1"));
        rs->setSort(QStringLiteral("[姓名] DESC"));
        RecordsetPrintInExcel(rs);
        const QVector<QStringList> sheet = exportedSheet();
        QCOMPARE(sheet.size(), 3);
        QCOMPARE(sheet[1].value(1), QStringLiteral("O'Brien"));
        QCOMPARE(sheet[2].value(1), QStringLiteral("007"));
    }

    void emptyRecordsetDoesNothing()
    {
        RecordsetPtr rs = students();
        rs->setFilter(QStringLiteral("[ID]  = 9"));
        RecordsetPrintInExcel(rs);
        QCOMPARE(ui->openedDocuments, QStringList {});
        QCOMPARE(ui->prompts(), QStringList {});
    }

    // Cell texts as shown, sort marks and leading zeros included, in display order.
    void listView()
    {
        QTreeWidget list;
        list.setHeaderLabels({ QStringLiteral("学号"), QStringLiteral("数学▲"), QStringLiteral("总分") });
        list.addTopLevelItem(new QTreeWidgetItem(QStringList { "102", "90", "180" }));
        list.addTopLevelItem(new QTreeWidgetItem(QStringList { "007", "", "95.5" }));
        list.sortItems(0, Qt::AscendingOrder);
        ListViewPrintInExcel(&list);
        QVector<QStringList> kinds;
        QCOMPARE(exportedSheet(&kinds),
            (QVector<QStringList> { { "学号", "数学▲", "总分" }, { "007", "", "95.5" }, { "102", "90", "180" } }));
        // Plain numbers go in as numbers (the sheet sums), anything else as the text it is.
        QCOMPARE(kinds, (QVector<QStringList> { { "s", "s", "s" }, { "s", "", "n" }, { "n", "n", "n" } }));
    }

    // Infinities and NaN stored before entry was limited go in as text: a number cell cannot hold them.
    void nonFiniteNumbersGoInAsText()
    {
        const double inf = std::numeric_limits<double>::infinity();
        auto rs = std::make_shared<Recordset>(QVector<FieldInfo> { { "分数", AdoType::Double } },
            QVector<QVector<QVariant>> { { inf }, { -inf }, { std::numeric_limits<double>::quiet_NaN() }, { 9e15 } });
        RecordsetPrintInExcel(rs);
        QVector<QStringList> kinds;
        QCOMPARE(exportedSheet(&kinds),
            (QVector<QStringList> { { "分数" }, { "inf" }, { "-inf" }, { "nan" }, { "9000000000000000" } }));
        QCOMPARE(kinds, (QVector<QStringList> { { "s" }, { "s" }, { "s" }, { "s" }, { "n" } }));

        QFile::remove(ui->openedDocuments.takeFirst());
        QTreeWidget list;
        list.setHeaderLabels({ QStringLiteral("分数"), QStringLiteral("总分") });
        list.addTopLevelItem(new QTreeWidgetItem(QStringList { "inf", "无法计算" }));
        ListViewPrintInExcel(&list);
        QCOMPARE(exportedSheet(&kinds), (QVector<QStringList> { { "分数", "总分" }, { "inf", "无法计算" } }));
        QCOMPARE(kinds, (QVector<QStringList> { { "s", "s" }, { "s", "s" } }));
    }

    void emptyListViewStillOpensASheet()
    {
        QTreeWidget list;
        list.setColumnCount(0);
        ListViewPrintInExcel(&list);
        QCOMPARE(exportedSheet(), QVector<QStringList> {});
        QVERIFY(!QTest::currentTestFailed());
    }

    // A workbook that cannot be written is reported, and nothing is opened. The file is taken
    // away while the rows are written: a folder of that name stands in its place.
    void unwritableWorkbookIsReported()
    {
        QTemporaryDir temp;
        const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        writeWorkbook({ QStringLiteral("n") }, 3, [&](int r, int) {
            if (r == 0)
                for (const QFileInfo& f : QDir(temp.path()).entryInfoList(QDir::Files)) {
                    QFile::remove(f.filePath());
                    QDir().mkdir(f.filePath());
                }
            return QVariant(r);
        });
        if (hadTemp)
            qputenv("TMPDIR", oldTemp);
        else
            qunsetenv("TMPDIR");
        QCOMPARE(ui->openedDocuments, QStringList {});
        QCOMPARE(ui->prompts().size(), 1);
        QVERIFY2(
            ui->prompts().first().startsWith(QStringLiteral("工作簿文件写入失败")), qPrintable(ui->prompts().first()));
        QCOMPARE(ui->messages.first().style, 64);
    }

    // When no program opens the workbook the user is told where it lies.
    void unopenedWorkbookIsNamed()
    {
        ui->onOpenDocument = [](const QString&) { return false; };
        RecordsetPrintInExcel(students());
        const QString path = ui->openedDocuments.value(0);
        QVERIFY(QFile::exists(path));
        QCOMPARE(ui->prompts(),
            QStringList { "无法用电子表格程序打开导出的工作簿，文件保存在：" + QDir::toNativeSeparators(path) });
        QCOMPARE(exportedSheet().size(), 4);
    }

    // A long export shows its progress while it writes.
    void longExportShowsProgress()
    {
        bool progressSeen = false;
        writeWorkbook({ QStringLiteral("n") }, 20000, [&](int r, int) {
            if (r == 15000)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && p->value() > 0)
                        progressSeen = true;
            return QVariant(r);
        });
        QVERIFY(progressSeen);
        const QVector<QStringList> sheet = exportedSheet();
        QCOMPARE(sheet.size(), 20001);
        QCOMPARE(sheet.last(), QStringList { "19999" });
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog*>(w) || !w->isVisible());
    }

    // Beyond what one sheet holds the rows that fit are written and the user is told how many.
    void rowsBeyondOneSheet()
    {
        const int rows = 1048576 + 4;
        writeWorkbook({ QStringLiteral("n") }, rows, [](int r, int) { return QVariant(r); });
        QCOMPARE(ui->prompts(),
            QStringList { "一张工作表最多容纳 1048575 行数据，只导出了前 1048575 行（共 1048580 行）。" });
        const QVector<QStringList> sheet = exportedSheet();
        QCOMPARE(sheet.size(), 1048576);
        QCOMPARE(sheet.last(), QStringList { "1048574" });
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
