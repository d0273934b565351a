#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/Value.h"
#include "export/ExportDestination.h"
#include "export/ExportResult.h"
#include "export/WorkbookExport.h"
#include "shell/Messages.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/ScriptedGateway.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <limits>
#include <memory>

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

    // Every file in a folder, hidden ones included.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QString workbookName(const char* name)
    {
        return QString::fromUtf8(name) + u'-' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
            + QStringLiteral(".xlsx");
    }

    std::unique_ptr<QTemporaryDir> exportDir; // the temporary folder the exports see
    QByteArray m_tmpdir;
    QWidget m_owner;

private slots:
    void init()
    {
        ui = new ScriptedGateway;
        m_tmpdir = qgetenv("TMPDIR");
        exportDir = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(exportDir->path()));
    }
    void cleanup()
    {
        for (const QString& path : ui->openedDocuments)
            QFile::remove(path);
        delete ui;
        if (m_tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpdir);
        exportDir.reset();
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

    // Texts repeat in a result and are converted once; every cell still holds its own text, also
    // past the point where the converter starts afresh and with texts made for one cell only.
    void repeatedAndPassingTexts()
    {
        QTreeWidget list;
        list.setHeaderLabels({ QStringLiteral("科目"), QStringLiteral("学号") });
        QVector<QStringList> expected = { { "科目", "学号" } };
        for (int r = 0; r < 9000; ++r) {
            const QStringList cells = { QStringLiteral("科目%1").arg(r % 7), QStringLiteral("S%1").arg(r) };
            list.addTopLevelItem(new QTreeWidgetItem(cells));
            expected << cells;
        }
        ListViewPrintInExcel(&list);
        QCOMPARE(exportedSheet(), expected);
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
    // away while the rows are written: a folder of that name stands in its place (the file being
    // written is a hidden one until it is complete).
    void unwritableWorkbookIsReported()
    {
        QTemporaryDir temp;
        const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        writeWorkbook({ QStringLiteral("n") }, 3, [&](int r, int) {
            if (r == 0)
                for (const QFileInfo& f : QDir(temp.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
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

    // On a full disk (here: no file may grow past 4 KB) the export says so and leaves nothing; a
    // workbook saved over a file with 另存为… replaces it only when the whole workbook went there.
    void fullDisk()
    {
        {
            const FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            writeWorkbook({ QStringLiteral("n") }, 3000, [](int r, int) { return QVariant(r); });
        }
        QCOMPARE(ui->openedDocuments, QStringList {});
        QCOMPARE(ui->prompts().size(), 1);
        QVERIFY2(
            ui->prompts().first().startsWith(QStringLiteral("工作簿文件写入失败")), qPrintable(ui->prompts().first()));
        QCOMPARE(filesIn(exportDir->path()), QStringList {});

        ui->clear();
        ui->canOpenDocumentResult = false;
        const QString written = QDir(exportDir->path()).filePath(QStringLiteral("成绩.xlsx"));
        const QByteArray workbook(64 * 1024, 'w');
        QTemporaryDir chosen;
        const QString target = QDir(chosen.path()).filePath(QStringLiteral("一班成绩.xlsx"));
        for (const auto& [path, bytes] : { std::pair(written, workbook), std::pair(target, QByteArray("earlier")) }) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ui->answerChoices({ 1, 2 }); // 另存为…, then 确定
        ui->answerSaveFileNames({ target });
        QString where;
        {
            const FileSizeLimit limit(4096);
            where = presentWorkbook(written, QStringLiteral("成绩.xlsx"));
        }
        QCOMPARE(where, written);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier"));
        QCOMPARE(QFileInfo(written).size(), workbook.size());
        QCOMPARE(filesIn(chosen.path()), QStringList { QStringLiteral("一班成绩.xlsx") });
        QCOMPARE(ui->prompts().size(), 1);
        QVERIFY2(ui->prompts().first().startsWith(QStringLiteral("无法把工作簿保存到"))
                && ui->prompts().first().contains(QStringLiteral("原来的文件保持不变")),
            qPrintable(ui->prompts().first()));
    }

    // Without a program for .xlsx (or when it fails to start) the export ends in a message that
    // names the saved workbook and offers its folder and 另存为…; nothing is opened for it.
    void unopenedWorkbookIsNamed_data()
    {
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<QString>("why");
        QTest::newRow("no program for .xlsx") << false << "本机没有可以打开 .xlsx 工作簿的程序。";
        QTest::newRow("the program fails") << true << "无法用电子表格程序打开导出的工作簿。";
    }

    void unopenedWorkbookIsNamed()
    {
        QFETCH(bool, hasProgram);
        QFETCH(QString, why);
        ui->canOpenDocumentResult = hasProgram;
        ui->onOpenDocument = [](const QString&) { return false; };
        RecordsetPrintInExcel(students(), QStringLiteral("学生信息"));
        const QString path = QDir(exportDir->path()).filePath(workbookName("学生信息"));
        QCOMPARE(ui->openedDocuments, hasProgram ? QStringList { path } : QStringList {});
        QCOMPARE(ui->choices.size(), 1);
        QCOMPARE(ui->choices[0].prompt, why + "\n工作簿保存在：\n" + QDir::toNativeSeparators(path));
        QCOMPARE(ui->choices[0].buttons, (QStringList { "打开文件夹", "另存为…", "确定" }));
        QCOMPARE(ui->choices[0].icon, 64);
        QCOMPARE(ui->choices[0].title, GetAppTitle());
        QCOMPARE(filesIn(exportDir->path()), QStringList { workbookName("学生信息") });
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(path, &rows));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(ui->prompts(), QStringList {});
    }

    void openFolderButton()
    {
        ui->canOpenDocumentResult = false;
        ui->answerChoices({ 0 });
        RecordsetPrintInExcel(students(), QStringLiteral("学生信息"));
        QCOMPARE(ui->openedDocuments, QStringList { QFileInfo(exportDir->path()).absoluteFilePath() });
        QCOMPARE(ui->choices.size(), 1);

        // A folder that does not open either is said so.
        ui->clear();
        ui->onOpenDocument = [](const QString&) { return false; };
        ui->answerChoices({ 0 });
        ListViewPrintInExcel(new QTreeWidget(&m_owner), QStringLiteral("空表"));
        QCOMPARE(ui->prompts(),
            QStringList { "无法打开文件夹“" + QDir::toNativeSeparators(QFileInfo(exportDir->path()).absoluteFilePath())
                + "”。" });
    }

    // 另存为… asks in the documents folder with the proposed name, moves the workbook where the user
    // chose (".xlsx" added when left out) and names the new place; a cancelled dialog keeps it where it was.
    void saveAs()
    {
        ui->canOpenDocumentResult = false;
        const FreshHome home;
        QTemporaryDir chosen;
        const QString target = QDir(chosen.path()).filePath(QStringLiteral("一班成绩"));
        ui->answerChoices({ 1, 1, 2 });
        ui->answerSaveFileNames({ QString(), target });
        RecordsetPrintInExcel(students(), QStringLiteral("成绩信息"));
        const QString proposed = QDir(documentsFolder()).filePath(workbookName("成绩信息"));
        QCOMPARE(ui->saveRequests.size(), 2);
        QCOMPARE(ui->saveRequests[0].title, QStringLiteral("另存为"));
        QCOMPARE(ui->saveRequests[0].proposedPath, proposed);
        QVERIFY(QFileInfo(documentsFolder()).isDir()); // the dialog can start there
        QCOMPARE(ui->saveRequests[0].filter, QStringLiteral("Excel 工作簿 (*.xlsx)"));
        QCOMPARE(ui->choices.size(), 3);
        const QString first = QDir(exportDir->path()).filePath(workbookName("成绩信息"));
        QVERIFY(ui->choices[1].prompt.endsWith(QDir::toNativeSeparators(first))); // cancelled: still there
        QVERIFY(ui->choices[2].prompt.endsWith(QDir::toNativeSeparators(target + ".xlsx")));
        QCOMPARE(filesIn(exportDir->path()), QStringList {});
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(target + ".xlsx", &rows));
        QCOMPARE(rows.size(), 4);
    }

    // Names come from the window and the day; a second export the same day does not replace the
    // first; characters a file name cannot hold become "_".
    void workbookNames()
    {
        RecordsetPrintInExcel(students(), QStringLiteral("成绩信息"));
        RecordsetPrintInExcel(students(), QStringLiteral("成绩信息"));
        RecordsetPrintInExcel(students(), QStringLiteral("一班/二班: 期末?"));
        RecordsetPrintInExcel(students());
        RecordsetPrintInExcel(students(), QStringLiteral("成绩%2%3")); // kept as typed, also when numbered
        RecordsetPrintInExcel(students(), QStringLiteral("成绩%2%3"));
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QStringList names;
        for (const QString& path : ui->openedDocuments)
            names << QFileInfo(path).fileName();
        QCOMPARE(names,
            (QStringList { "成绩信息-" + day + ".xlsx", "成绩信息-" + day + " (2).xlsx",
                "一班_二班_ 期末_-" + day + ".xlsx", "导出-" + day + ".xlsx", "成绩%2%3-" + day + ".xlsx",
                "成绩%2%3-" + day + " (2).xlsx" }));
        for (const QString& path : ui->openedDocuments)
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(exportDir->path()).absoluteFilePath());
    }

    // With no temporary folder the workbook goes to the user's documents folder.
    void noTemporaryFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
        qputenv("TMPDIR", QFile::encodeName(exportDir->path() + "/missing"));
        RecordsetPrintInExcel(students(), QStringLiteral("成绩信息"));
        const QString documents = documentsFolder();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(documents.startsWith(home.path()));
        QCOMPARE(ui->openedDocuments, QStringList { QDir(documents).filePath(workbookName("成绩信息")) });
        QVERIFY(QFile::exists(ui->openedDocuments.value(0)));
        QVERIFY(!QFileInfo::exists(exportDir->path() + "/missing"));
    }

    // An export that fails part-way (here a result set that raises while read) leaves no file.
    void failedExportLeavesNothing()
    {
        bool raised = false;
        try {
            writeWorkbook({ QStringLiteral("n") }, 10, [](int r, int) {
                if (r == 3)
                    throw DbError(-1, QStringLiteral("连接中断"));
                return QVariant(r);
            });
        } catch (const DbError&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(filesIn(exportDir->path()), QStringList {});
        QCOMPARE(ui->openedDocuments, QStringList {});
        QCOMPARE(ui->choices.size(), 0);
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
