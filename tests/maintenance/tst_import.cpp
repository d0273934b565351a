#include "MaintenanceFixture.h"

#include "analysis/ClassScoreSheet.h"
#include "analysis/ReportListView.h"
#include "data/DbError.h"
#include "data/Value.h"
#include "export/WorkbookExport.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ImportWizard.h"
#include "shell/Globals.h"
#include "support/LeaversFixture.h"
#include "support/TestAccounts.h"
#include "support/WizardSteps.h"
#include "support/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// Importing students and scores: every row classified before anything is written, the
// sources and encodings, the class sheet the program prints, and the one transaction.
class TestImport : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;
    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }

    QString workbook(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = dir.filePath(name);
        lxw_workbook* wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                bool number = false;
                const double d = rows[r][c].toDouble(&number);
                if (number)
                    worksheet_write_number(ws, r, c, d, nullptr);
                else if (!rows[r][c].isEmpty())
                    worksheet_write_string(ws, r, c, rows[r][c].toUtf8().constData(), nullptr);
            }
        return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
    }

    // Reads a source through a plan, as the wizard's preview does: the header first, then the rows.
    std::unique_ptr<ImportPlan> preview(const ImportSource& source, ImportKind kind, bool create = false,
        const QString& term = QString(), const QSet<QString>& newSubjects = {})
    {
        QStringList headers;
        QString error;
        if (!source.readHeader(&headers, &error))
            qWarning("%s", qPrintable(error));
        auto plan = std::make_unique<ImportPlan>(gCurrentDb.get(), kind, term, create);
        plan->setColumns(headers, matchColumns(importFields(kind), headers));
        if (!readInto(*plan, source, {}, &error))
            qWarning("%s", qPrintable(error));
        if (!newSubjects.isEmpty())
            plan->chooseNewSubjects(newSubjects);
        return plan;
    }

    // A plan of the long layout for the source's header, classifying chunkRows rows at a time.
    std::unique_ptr<ImportPlan> longLayoutPlan(const ImportSource& source, int chunkRows)
    {
        QStringList headers;
        QString error;
        if (!source.readHeader(&headers, &error))
            qWarning("%s", qPrintable(error));
        auto plan = std::make_unique<ImportPlan>(gCurrentDb.get(), ImportKind::ScoresLong, QString(), false);
        plan->setColumns(headers, matchColumns(importFields(ImportKind::ScoresLong), headers));
        plan->setChunkRows(chunkRows);
        return plan;
    }

    // Pastes text into the wizard's first page and goes on to the preview, as a user does.
    static void pasteAndPreview(ImportWizard& wizard, const QString& text)
    {
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("txtPaste"))->setPlainText(text);
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
    }

    static QStringList described(const ImportPlan& plan)
    {
        QStringList out;
        for (const ImportItem& i : plan.items())
            out << QStringLiteral("%1 %2 %3|%4|%5 %6>%7 %8")
                       .arg(i.line)
                       .arg(QStringList { "new", "change", "same", "refused" }[i.status])
                       .arg(i.number, i.second, i.third, i.oldValue, i.newValue, i.reason)
                       .trimmed();
        return out;
    }

    QStringList scoresOf(const QString& number)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select 科目名称, 学期信息, 分数 from 成绩信息 where 学号 = '%1' order by 科目名称, 学期信息, ID")
                                                        .arg(number));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << Value::text(rs->valueAt(i, 0)) + u' ' + Value::text(rs->valueAt(i, 1)) + u' '
                    + Value::text(rs->valueAt(i, 2));
        return out;
    }

    QStringList rowsOf(const QString& sql)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << Value::text(rs->valueAt(i, 0));
        return out;
    }

    // Beside the school: 102 李四 and 103 王五 in 一班, 语文 and 英语, 102's 40 in 数学 and 103's 英语
    // stored twice, all in 第一学期.
    void seedScores()
    {
        fx.env->exec({
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('103','王五','一班')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 科目信息 (科目名称) values ('英语')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','数学','第一学期',40)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('103','英语','第一学期',60)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('103','英语','第一学期',61)",
        });
    }

    // 第一学期 gets a 期中 and its main exam 期末; the stored scores without an exam are the 期末's,
    // and 102 has 70 in the 期中's 数学. Returns the 期中's ID.
    qint64 addMidterm()
    {
        fx.env->exec({ "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
                       "('期中','第一学期','期中',1,'否')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',2,'是')" });
        const qint64 midterm
            = rowsOf(QStringLiteral("select ID from 考试信息 where 考试名称 = '期中'")).value(0).toLongLong();
        fx.env->exec({ QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values "
                                      "('102','数学','第一学期',70,%1)")
                           .arg(midterm) });
        return midterm;
    }

    // Every score row of a term in the order written: 学号 科目 exam 分数 mark, "-" for none.
    QStringList storedOfTerm(const QString& term)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select c.学号, c.科目名称, e.考试名称, c.分数, c.成绩标记 from 成绩信息 c left join 考试信息 e "
            "on e.ID = c.考试编号 where c.学期信息 = '%1' order by c.ID")
                                                        .arg(term));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 5; ++c) {
                const QString v = Value::text(rs->valueAt(i, c));
                row << (v.isEmpty() ? QStringLiteral("-") : v);
            }
            out << row.join(u' ');
        }
        return out;
    }

    // The scores a plan classified, with their exams, without the lines (the layouts number them apart).
    static QStringList withExams(const ImportPlan& plan)
    {
        QStringList out;
        for (const ImportItem& i : plan.items()) {
            QStringList key = { i.number, i.second, i.exam };
            key.removeAll(QString());
            out << QStringLiteral("%1 %2 %3>%4 %5")
                       .arg(QStringList { "new", "change", "same", "refused" }[i.status])
                       .arg(key.join(u' '), i.oldValue, i.newValue, i.reason)
                       .trimmed();
        }
        return out;
    }

    // A class's 数学 and 语文 (学号, 姓名, 数学, 语文) as the chosen layout and source hold them:
    // a class sheet, or one score a row naming the 期中 in a 考试 column.
    ImportSource scoresOfClass(const QString& layout, const QString& kind, const QList<QStringList>& students)
    {
        QList<QStringList> rows;
        if (layout == QStringLiteral("sheet")) {
            rows << QStringList { "学号", "姓名", "数学", "语文" } << students;
        } else {
            rows << QStringList { "学号", "科目名称", "学期信息", "考试", "分数" };
            for (const QStringList& s : students)
                for (int subject : { 2, 3 })
                    rows << QStringList { s[0], subject == 2 ? "数学" : "语文", "第一学期", "期中", s[subject] };
        }
        if (kind == QStringLiteral("xlsx"))
            return ImportSource::fromFile(workbook(QStringLiteral("marks.xlsx"), rows));
        QStringList lines;
        for (const QStringList& r : std::as_const(rows))
            lines << r.join(u',');
        return ImportSource::fromFile(file(QStringLiteral("marks.csv"), lines.join(u'\n').toUtf8()));
    }

    const QString longCsv = QStringLiteral("学号,科目名称,学期信息,分数\n"
                                           "101,数学,第一学期,85\n"
                                           "101,数学,第二学期,90\n"
                                           "102,数学,第一学期,45\n"
                                           "103,语文,第一学期,\"70\"\n"
                                           "101,数学,第一学期,88\n"
                                           "999,数学,第一学期,50\n"
                                           "102,物理,第一学期,60\n"
                                           "102,数学,第三学期,60\n"
                                           "103,数学,第一学期,1.2.3\n"
                                           "103,,第一学期,60\n"
                                           "103,英语,第一学期,77\n"
                                           "102,语文,第一学期,101\n");

    // longCsv's rows classified against the school of init(), worked out by hand.
    const QStringList longCsvPreview = {
        "2 same 101|数学|第一学期 85>85",
        "3 new 101|数学|第二学期 >90",
        "4 change 102|数学|第一学期 40>45",
        "5 new 103|语文|第一学期 >70",
        "6 refused 101|数学|第一学期 >88 文件中重复（同第 2 行）",
        "7 refused 999|数学|第一学期 >50 学号不存在：999",
        "8 refused 102|物理|第一学期 >60 科目不存在：物理",
        "9 refused 102|数学|第三学期 >60 学期不存在：第三学期",
        "10 refused 103|数学|第一学期 >1.2.3 分数不是数字：1.2.3",
        "11 refused 103||第一学期 >60 缺少科目名称",
        "12 refused 103|英语|第一学期 >77 库中已有 2 条此成绩，不合并",
        "13 new 102|语文|第一学期 >101 超出满分：应在 0 到 100 之间",
    };

private slots:
    // What the wizard writes (refused rows, the printed sheet) goes to the temporary folder: this one.
    void initTestCase() { qputenv("TMPDIR", QFile::encodeName(dir.path())); }
    void init()
    {
        fx.setUp();
        seedScores();
    }
    void cleanup() { fx.tearDown(); }

    void everyRowClassifiedThenWrittenAtOnce()
    {
        const auto plan = preview(ImportSource::fromText(longCsv), ImportKind::ScoresLong);
        QCOMPARE(described(*plan), longCsvPreview);
        QCOMPARE(plan->count(ImportItem::New), 3);
        QCOMPARE(plan->count(ImportItem::Refused), 7);
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" }); // nothing written by the preview

        writeImport(gCurrentDb.get(), *plan, currentActor());
        QCOMPARE(scoresOf("101"), (QStringList { "数学 第一学期 85", "数学 第二学期 90" }));
        QCOMPARE(scoresOf("102"), (QStringList { "数学 第一学期 45", "语文 第一学期 101" }));
        QCOMPARE(scoresOf("103"), (QStringList { "英语 第一学期 60", "英语 第一学期 61", "语文 第一学期 70" }));
    }

    // Students beyond one read's share and changes beyond one statement's: every row is classified
    // against its own stored score and written, in a few statements whatever the size.
    void aLargeImportReadsAndWritesInAFewStatements()
    {
        constexpr int kStudents = 1200;
        QStringList seed;
        QString csv = QStringLiteral("学号,科目名称,学期信息,分数\n");
        for (int i = 0; i < kStudents; ++i) {
            const int number = 5000 + i;
            seed << QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('%1','生%1','一班')").arg(number)
                 << QStringLiteral(
                        "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('%1','数学','第一学期',%2)")
                        .arg(number)
                        .arg(i % 100);
            csv += QStringLiteral("%1,数学,第一学期,%2\n%1,数学,第二学期,%3\n")
                       .arg(number)
                       .arg(i % 7 == 0 ? i % 100 : i % 100 + 1)
                       .arg(i % 50);
        }
        fx.env->exec(seed);
        fx.env->recordStatements();
        const auto plan = preview(ImportSource::fromText(csv), ImportKind::ScoresLong);
        const int unchanged = (kStudents + 6) / 7;
        QCOMPARE(plan->count(ImportItem::Unchanged), unchanged);
        QCOMPARE(plan->count(ImportItem::Change), kStudents - unchanged);
        QCOMPARE(plan->count(ImportItem::New), kStudents);
        QCOMPARE(plan->count(ImportItem::Refused), 0);
        // Ten and the 1,200 students' classes in both terms and whether they have left (three: one
        // for every 500), which the write path asks too.
        QVERIFY2(fx.env->statements.size() <= 13, qPrintable(fx.env->statements.join(u'\n').left(2000)));
        fx.env->recordStatements();
        writeImport(gCurrentDb.get(), *plan, currentActor());
        // 41: both terms' main exams made (three each: 第二学期 has no exam, nor have 第一学期's stored
        // rows), the rows read again (three), the account's role and the states (two), the 1,200
        // students' classes in both terms and whether they have left (three: one for every 500),
        // 1,200 rows added and 1,028 changed (six and six), the batch (two), its 2,228 records
        // (twelve) and the terms' teaching assignments (one).
        QVERIFY2(fx.env->statements.size() <= 41, qPrintable(QString::number(fx.env->statements.size())));
        for (int i = 0; i < kStudents; i += 97)
            QCOMPARE(scoresOf(QString::number(5000 + i)),
                (QStringList { QStringLiteral("数学 第一学期 %1").arg(i % 7 == 0 ? i % 100 : i % 100 + 1),
                    QStringLiteral("数学 第二学期 %1").arg(i % 50) }));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" }); // not in the file: left alone
    }

    // Terms are created when the box is ticked, a subject only when it is chosen by name; a
    // summary such as 总分 is never one.
    void unknownNamesCreatedWhenTicked()
    {
        const auto plan = preview(ImportSource::fromText(QStringLiteral("学号\t科目\t学期\t成绩\r\n"
                                                                        "101\t物理\t第三学期\t66\r\n"
                                                                        "102\t物理\t第一学期\t67\r\n"
                                                                        "101\t总分\t第一学期\t170\r\n")),
            ImportKind::ScoresLong, true);
        QCOMPARE(described(*plan),
            (QStringList { "2 refused 101|物理|第三学期 >66 科目不存在：物理",
                "3 refused 102|物理|第一学期 >67 科目不存在：物理",
                "4 refused 101|总分|第一学期 >170 不是科目：总分" }));
        QCOMPARE(plan->newSubjects().size(), 1);
        QCOMPARE(plan->newSubjects().first().name, QStringLiteral("物理"));
        QCOMPARE(plan->newSubjects().first().scores, 2);
        plan->chooseNewSubjects({ QStringLiteral("物理"), QStringLiteral("总分") });
        QCOMPARE(described(*plan),
            (QStringList { "2 new 101|物理|第三学期 >66 将新建科目“物理”；将新建学期“第三学期”",
                "3 new 102|物理|第一学期 >67 将新建科目“物理”", "4 refused 101|总分|第一学期 >170 不是科目：总分" }));
        writeImport(gCurrentDb.get(), *plan, currentActor());
        QCOMPARE(
            gCurrentDb->OpenRecordset(QStringLiteral("select * from 科目信息 where 科目名称='物理'"))->RecordCount(),
            1);
        QCOMPARE(gCurrentDb->OpenRecordset(QStringLiteral("select * from 学期信息 where 学期名称='第三学期'"))
                     ->RecordCount(),
            1);
        QCOMPARE(scoresOf("102"), (QStringList { "数学 第一学期 40", "物理 第一学期 67" }));
    }

    // Each field is found by its own header, else by its other names, wherever the column stands,
    // the file's first column too; a field with neither is not found (-1).
    void columnsFoundByTheirHeaders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("columns");
        const int scores = int(ImportKind::ScoresLong), students = int(ImportKind::Students);
        QTest::newRow("own headers, score first")
            << scores << QStringList { "分数", "学号", "科目名称", "学期信息" } << QList<int> { 1, 2, 3, 0 };
        QTest::newRow("own header of a field with other names, first")
            << students << QStringList { "所属班级", "姓名", "学号" } << QList<int> { 2, 1, 0 };
        QTest::newRow("other names, one first")
            << scores << QStringList { "科目", "学号", "成绩", "学期" } << QList<int> { 1, 0, 3, 2 };
        QTest::newRow("own header before another name")
            << students << QStringList { "班级", "学号", "姓名", "所属班级" } << QList<int> { 1, 2, 3 };
        QTest::newRow("missing") << scores << QStringList { "学号", "科目名称", "备注" } << QList<int> { 0, 1, -1, -1 };
    }
    void columnsFoundByTheirHeaders()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, columns);
        QCOMPARE(matchColumns(importFields(ImportKind(kind)), headers), columns);
    }

    void everySourceAndEncoding_data()
    {
        const QString csv
            = QStringLiteral("学号,科目名称,学期信息,分数\r\n101,数学,第一学期,85\r\n\"102\",语文,第一学期,92.5\r\n");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("UTF-8") << "csv" << csv.toUtf8();
        QTest::newRow("UTF-8 BOM") << "csv" << QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
        QStringEncoder gb("GB18030");
        QTest::newRow("GB18030") << "csv" << QByteArray(gb(csv));
        QTest::newRow("semicolons") << "csv" << QString(csv).replace(u',', u';').toUtf8();
        QTest::newRow("workbook") << "xlsx" << csv.toUtf8();
        QTest::newRow("pasted") << "text" << QString(csv).replace(u',', u'\t').toUtf8();
    }

    void everySourceAndEncoding()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        ImportSource source = ImportSource::fromText(QString::fromUtf8(content));
        if (kind == QStringLiteral("csv")) {
            source = ImportSource::fromFile(file(QStringLiteral("scores.csv"), content));
        } else if (kind == QStringLiteral("xlsx")) {
            QList<QStringList> rows;
            for (const QString& line : QString::fromUtf8(content).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                rows << QString(line).remove(u'"').split(u',');
            source = ImportSource::fromFile(workbook(QStringLiteral("scores.xlsx"), rows));
            QVERIFY(source.isWorkbook());
        }
        const auto plan = preview(source, ImportKind::ScoresLong);
        QCOMPARE(described(*plan), (QStringList { "2 same 101|数学|第一学期 85>85", "3 new 102|语文|第一学期 >92.5" }));
    }

    // A text file beyond 64 MB is refused before it is read; more than two million cells, from
    // any source, are refused when the count passes it, with a message that says so.
    // No bound below a workbook's own on the rows or cells of an import: 2001 rows of 1000 cells
    // come back whole from pasted text and from a workbook (the sheet's rows stay bounded by the
    // sheet, in the reader's own tests).
    void noBoundBelowTheSheets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pasted text of 2001000 cells") << "text";
        QTest::newRow("workbook of 2001000 cells") << "xlsx";
    }

    void noBoundBelowTheSheets()
    {
        QFETCH(QString, kind);
        ImportSource source = ImportSource::fromText(QString());
        const QString row = QStringList(1000, QStringLiteral("1")).join(u'\t');
        QStringList lines = { QStringLiteral("学号\t分数") };
        for (int i = 0; i < 2001; ++i)
            lines << row;
        source = ImportSource::fromText(lines.join(u'\n'));
        if (kind == QStringLiteral("xlsx")) {
            QList<QStringList> rows = { { QStringLiteral("学号") } };
            for (int i = 0; i < 2001; ++i)
                rows << (QStringList(999, QString()) << QStringLiteral("1"));
            source = ImportSource::fromFile(workbook(QStringLiteral("wide.xlsx"), rows));
        }
        QStringList headers;
        QString error;
        int rows = 0, cells = 0;
        QVERIFY2(source.read(
                     &headers,
                     [&](const QStringList& c, int) {
                         ++rows;
                         cells += int(c.size());
                         return true;
                     },
                     {}, &error),
            qPrintable(error));
        QCOMPARE(rows, 2001);
        QCOMPARE(cells, 2001000);
    }

    // A text file is read a piece (1 MiB) at a time: a row, a character of three bytes, a quoted
    // line break and a CRLF cut where a piece ends all come back as they were written, in UTF-8
    // and in GB18030 alike.
    void rowsAcrossThePiecesOfAFile_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("cut"); // what stands at the first piece's last byte
        QTest::newRow("utf-8, a character cut") << "UTF-8" << 0;
        QTest::newRow("utf-8, CR|LF cut") << "UTF-8" << 1;
        QTest::newRow("utf-8, in a quoted cell") << "UTF-8" << 2;
        QTest::newRow("gb18030, a character cut") << "GB18030" << 0;
    }

    void rowsAcrossThePiecesOfAFile()
    {
        QFETCH(QString, encoding);
        QFETCH(int, cut);
        const auto encode = [&](const QString& text) {
            return encoding == QStringLiteral("UTF-8") ? text.toUtf8() : QStringEncoder("GB18030")(text);
        };
        const QByteArray header = encode(QStringLiteral("学号,科目名称,学期信息,分数\r\n"));
        QByteArray filler; // rows of plain text up to just before the cut
        int rows = 0;
        const QByteArray plain = encode(QStringLiteral("101,数学,第一学期,85\r\n"));
        const qsizetype piece = 1 << 20;
        while (header.size() + filler.size() + plain.size() < piece - 64) {
            filler += plain;
            ++rows;
        }
        // The special row: its cut at byte piece - 1 | piece.
        QByteArray special;
        QString specialText;
        const qsizetype before = header.size() + filler.size();
        // Padding in the first cell until the cut's first byte is the first piece's last.
        QString padText;
        while (true) {
            const QString row = cut == 2 ? QStringLiteral("1%1,\"语\n文\",第一学期,60\r\n").arg(padText)
                                         : QStringLiteral("1%1,语文,第一学期,60\r\n").arg(padText);
            const QByteArray bytes = encode(row);
            const qsizetype at = cut == 0 ? bytes.indexOf(encode(QStringLiteral("语")))
                : cut == 1                ? bytes.indexOf('\r')
                                          : bytes.indexOf('"') + 1;
            if (before + at >= piece - 1) {
                special = bytes;
                specialText = row;
                break;
            }
            padText += u'0';
        }
        const QByteArray tail = encode(QStringLiteral("102,英语,第二学期,缺考\r\n"));
        const QString path = file(QStringLiteral("pieces.csv"), header + filler + special + tail);
        ImportSource source = ImportSource::fromFile(path);
        QStringList headers;
        QString error;
        QList<QStringList> read;
        int lastLine = 0;
        QVERIFY2(source.read(
                     &headers,
                     [&](const QStringList& c, int line) {
                         read << c;
                         lastLine = line;
                         return true;
                     },
                     {}, &error),
            qPrintable(error));
        QCOMPARE(headers, QStringList({ "学号", "科目名称", "学期信息", "分数" }));
        QCOMPARE(lastLine, rows + 3); // the header, the rows, the cut one, the last
        QCOMPARE(read.size(), rows + 2);
        QCOMPARE(read[rows - 1], QStringList({ "101", "数学", "第一学期", "85" }));
        QStringList expected = specialText.trimmed().split(u',');
        if (cut == 2)
            expected = { QStringLiteral("1") + QString(padText), QStringLiteral("语\n文"), QStringLiteral("第一学期"),
                QStringLiteral("60") };
        QCOMPARE(read[rows], expected);
        QCOMPARE(read[rows + 1], QStringList({ "102", "英语", "第二学期", "缺考" }));
    }

    void classSheetPrintedByTheProgramComesBack()
    {
        fx.env->exec({ "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','语文','第一学期',92.5)" });
        ReportListView sheet;
        buildClassScoreSheet(&sheet, QStringLiteral("一班"), QStringLiteral("第一学期"));
        ListViewPrintInExcel(&sheet);
        QCOMPARE(fx.ui->openedDocuments.size(), 1);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.first(), &rows));
        QCOMPARE(rows.first().mid(0, 2), (QStringList { "学号", "姓名" }));
        QVERIFY(rows.first().contains(QStringLiteral("总分")));

        // As printed: nothing to write (a blank cell is no score, the others show the stored scores):
        // 101 数学, 102 数学 and 102 语文 92.5 are unchanged.
        ImportSource printed = ImportSource::fromFile(fx.ui->openedDocuments.first());
        auto plan = preview(printed, ImportKind::ClassSheet, false, QStringLiteral("第一学期"));
        QCOMPARE(plan->count(ImportItem::New) + plan->count(ImportItem::Change), 0);
        QCOMPARE(plan->count(ImportItem::Unchanged), 3);
        QCOMPARE(plan->count(ImportItem::Refused), 1); // 103's two 英语 rows are never merged
        QCOMPARE(plan->refusedRows().first().second, QStringLiteral("库中已有 2 条此成绩，不合并"));

        // Edited in a spreadsheet: one score changed, one added.
        QList<QStringList> edited;
        for (QStringList r : rows) {
            const int math = int(rows.first().indexOf(QStringLiteral("数学")));
            if (r.value(0) == QStringLiteral("101"))
                r[math] = QStringLiteral("95");
            if (r.value(0) == QStringLiteral("103"))
                r[math] = QStringLiteral("70");
            edited << r;
        }
        plan = preview(ImportSource::fromFile(workbook(QStringLiteral("edited.xlsx"), edited)), ImportKind::ClassSheet,
            false, QStringLiteral("第一学期"));
        QCOMPARE(plan->count(ImportItem::Change), 1);
        QCOMPARE(plan->count(ImportItem::New), 1);
        writeImport(gCurrentDb.get(), *plan, currentActor());
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 95" });
        QVERIFY(scoresOf("103").contains(QStringLiteral("数学 第一学期 70")));
        QVERIFY(scoresOf("102").contains(QStringLiteral("语文 第一学期 92.5"))); // not rounded
    }

    // A row's 姓名 must be the name of the student with its 学号: otherwise another student's
    // scores would be overwritten. Spaces inside a name only line it up.
    void nameCheckedAgainstTheNumber()
    {
        const auto sheet = preview(ImportSource::fromText(QStringLiteral("学号,姓名,数学,语文\n"
                                                                         "101,张三,85,\n"
                                                                         "102,张三,99,98\n"
                                                                         "103,王\u3000五,70,\n"
                                                                         "104,孙七,60,\n"
                                                                         ",李四,50,\n"
                                                                         "102,,50,\n")),
            ImportKind::ClassSheet, false, QStringLiteral("第一学期"));
        QCOMPARE(described(*sheet),
            (QStringList { "2 same 101|数学|第一学期 85>85",
                "3 refused 102||第一学期 > 学号与姓名不符：学号 102 是“李四”，表中是“张三”",
                "4 new 103|数学|第一学期 >70", "5 refused 104||第一学期 > 学号不存在：104",
                "6 refused ||第一学期 > 缺少学号", "7 refused 102||第一学期 > 缺少姓名" }));
        QCOMPARE(sheet->refusedRows().first(),
            qMakePair(QStringList { "102", "张三", "99", "98" },
                QStringLiteral("学号与姓名不符：学号 102 是“李四”，表中是“张三”")));
        writeImport(gCurrentDb.get(), *sheet, currentActor());
        QCOMPARE(scoresOf("102"), QStringList { "数学 第一学期 40" });
        QCOMPARE(scoresOf("103"), (QStringList { "数学 第一学期 70", "英语 第一学期 60", "英语 第一学期 61" }));

        // One score a row with a 姓名 column: checked the same way.
        const auto rows = preview(ImportSource::fromText(QStringLiteral("学号,姓名,科目名称,学期信息,分数\n"
                                                                        "102,张三,数学,第一学期,99\n"
                                                                        "101,张三,数学,第二学期,90\n")),
            ImportKind::ScoresLong);
        QCOMPARE(described(*rows),
            (QStringList { "2 refused 102|数学|第一学期 >99 学号与姓名不符：学号 102 是“李四”，表中是“张三”",
                "3 new 101|数学|第二学期 >90" }));
    }

    // A teacher's sheet: numbering, sex, totals, means, ranks and remarks are not subjects (not even
    // 平均分, which an earlier import stored as one), nor a column whose cells are not scores; a
    // subject not stored yet is offered and imported only once chosen.
    void teachersSheetBringsOnlyScores()
    {
        fx.env->exec({ "Insert into 科目信息 (科目名称) values ('平均分')" });
        const QString sheet = QStringLiteral("序号,学号,姓名,性别,数学,物理,评语,编码,体育,,总分,平均分,名次,备注\n"
                                             "1,101,张三,男,90,80,优,20240101,,,170,85,1,\n"
                                             "2,102,李四,女,60,缺考,良,20240102,,,60,60,2,转学\n"
                                             "3,103,王五,男,,75,中,20240103,,,75,75,3,\n");
        const auto plan
            = preview(ImportSource::fromText(sheet), ImportKind::ClassSheet, true, QStringLiteral("第一学期"));
        using Why = QPair<QString, QString>;
        QCOMPARE(plan->leftOutColumns(),
            (QList<Why> { { "序号", "不是科目" }, { "性别", "不是科目" }, { "评语", "不是成绩" },
                { "编码", "不是成绩" }, { "体育", "没有内容" }, { "总分", "不是科目" }, { "平均分", "不是科目" },
                { "名次", "不是科目" }, { "备注", "不是科目" } }));
        QCOMPARE(plan->newSubjects().size(), 1);
        QCOMPARE(plan->newSubjects().first().name, QStringLiteral("物理"));
        QCOMPARE(plan->newSubjects().first().scores, 3); // 缺考 is a score cell's mark
        QCOMPARE(
            described(*plan), (QStringList { "2 change 101|数学|第一学期 85>90", "3 change 102|数学|第一学期 40>60" }));

        plan->chooseNewSubjects({ QStringLiteral("物理"), QStringLiteral("评语") });
        QCOMPARE(described(*plan),
            (QStringList { "2 change 101|数学|第一学期 85>90", "2 new 101|物理|第一学期 >80 将新建科目“物理”",
                "3 change 102|数学|第一学期 40>60", "3 new 102|物理|第一学期 >缺考 将新建科目“物理”",
                "4 new 103|物理|第一学期 >75 将新建科目“物理”" }));
        writeImport(gCurrentDb.get(), *plan, currentActor());
        QCOMPARE(gCurrentDb
                     ->OpenRecordset(QStringLiteral("select 科目名称 from 科目信息 where 科目名称 not in "
                                                    "('数学','语文','英语','平均分','物理')"))
                     ->RecordCount(),
            0);
        QCOMPARE(
            gCurrentDb->OpenRecordset(QStringLiteral("select * from 科目信息 where 科目名称='物理'"))->RecordCount(),
            1);
        QCOMPARE(scoresOf("101"), (QStringList { "数学 第一学期 90", "物理 第一学期 80" }));
        QCOMPARE(scoresOf("103"), (QStringList { "物理 第一学期 75", "英语 第一学期 60", "英语 第一学期 61" }));
        QCOMPARE(gCurrentDb->OpenRecordset(QStringLiteral("select * from 成绩信息 where 科目名称 = '平均分'"))
                     ->RecordCount(),
            0);
    }

    // The preview refuses what the write path would: a graduate's rows, and for a teacher a row by
    // the class the student was in, in the row's term (103 moved from 一班 to 二班 in 第二学期).
    void rowsRefusedAsTheWritePathRefusesThem()
    {
        fx.env->exec({ "Insert into 班级信息 (班级名称) values ('二班')",
            "update 学生信息 set 所属班级 = '二班' where 学号 = '103'",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('102', '一班', '第一学期', '入学'), "
            "('102', '一班', '第二学期', '毕业'), ('103', '一班', '第一学期', '入学'), ('103', '二班', '第二学期', "
            "'调班')" });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("语文"), QStringLiteral("第一学期") },
                { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("语文"),
                    QStringLiteral("第二学期") } });
        const QString csv = QStringLiteral("学号,科目名称,学期信息,分数\n102,语文,第一学期,41\n103,语文,第一学期,70\n"
                                           "103,语文,第二学期,71\n");
        const auto planFor = [&csv](const QString& account) {
            const ImportSource source = ImportSource::fromText(csv);
            QStringList headers;
            QString error;
            source.readHeader(&headers, &error);
            auto plan = std::make_unique<ImportPlan>(gCurrentDb.get(), ImportKind::ScoresLong, QString(), false);
            plan->setColumns(headers, matchColumns(importFields(ImportKind::ScoresLong), headers));
            plan->setScope(AccountScope::read(gCurrentDb.get(), account));
            readInto(*plan, source, {}, &error);
            return described(*plan);
        };
        const QString graduate = QStringLiteral("2 refused 102|语文|第一学期 >41 已毕业/离校的学生，成绩只读：102");
        QCOMPARE(planFor(QStringLiteral("admin")),
            (QStringList { graduate, "3 new 103|语文|第一学期 >70", "4 new 103|语文|第二学期 >71" }));
        QCOMPARE(planFor(QStringLiteral("王老师")),
            (QStringList { graduate, "3 new 103|语文|第一学期 >70",
                "4 refused 103|语文|第二学期 >71 您（王老师，任课教师）没有 二班 "
                "语文（第二学期）的任课安排，不能修改其成绩。" }));
    }

    // The wizard lists the columns it leaves out and offers the new subject with a tick box; the
    // tick classifies the rows again and only then are its scores imported.
    void wizardOffersNewSubjectsByName()
    {
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        wizard.findChild<QComboBox*>(QStringLiteral("cboLayout"))->setCurrentIndex(1);
        wizard.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        wizard.findChild<QCheckBox*>(QStringLiteral("chkCreate"))->setChecked(true);
        pasteAndPreview(wizard,
            QStringLiteral("序号\t学号\t姓名\t性别\t数学\t物理\t总分\t平均分\t名次\n"
                           "1\t101\t张三\t男\t90\t80\t170\t85\t1\n"
                           "2\t102\t李四\t女\t60\t70\t130\t65\t2\n"));
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblColumns"))->text(),
            QStringLiteral("不导入的列：序号（不是科目）、性别（不是科目）、总分（不是科目）、平均分（不是科目）、"
                           "名次（不是科目）"));
        auto* counts = wizard.findChild<QLabel*>(QStringLiteral("lblCounts"));
        QCOMPARE(counts->text(), QStringLiteral("新增 0，修改 2，不变 0，拒绝 0"));
        auto* offers = wizard.findChild<QListWidget*>(QStringLiteral("lstNewSubjects"));
        QCOMPARE(offers->count(), 1);
        QCOMPARE(offers->item(0)->text(), QStringLiteral("物理（2 个成绩）"));
        QCOMPARE(offers->item(0)->checkState(), Qt::Unchecked);

        offers->item(0)->setCheckState(Qt::Checked);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(counts->text(), QStringLiteral("新增 2，修改 2，不变 0，拒绝 0"));
        offers->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(counts->text(), QStringLiteral("新增 0，修改 2，不变 0，拒绝 0"));
        offers->item(0)->setCheckState(Qt::Checked);
        QVERIFY(stepsDone(wizard));
        // Back to the source and on again: the tick stays.
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdPreviewBack")), Qt::LeftButton);
        wizard.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(offers->count(), 1);
        QCOMPARE(offers->item(0)->checkState(), Qt::Checked);
        QCOMPARE(counts->text(), QStringLiteral("新增 2，修改 2，不变 0，拒绝 0"));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(scoresOf("102"), (QStringList { "数学 第一学期 60", "物理 第一学期 70" }));
        QVERIFY(!offers->isEnabled()); // written: another choice would import twice
        QCOMPARE(gCurrentDb
                     ->OpenRecordset(QStringLiteral("select * from 科目信息 where 科目名称 in "
                                                    "('序号','性别','总分','平均分','名次')"))
                     ->RecordCount(),
            0);
    }

    // Rows another program changed, added or removed after the preview: the import writes nothing
    // and names them; it never overwrites them nor stores a second row for one key.
    void changesAfterThePreviewAreConflicts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("conflict");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("untouched"); // what the rows without a conflict would have written
        const QString scores = QStringLiteral("学号,科目名称,学期信息,分数\n"
                                              "101,数学,第二学期,90\n"
                                              "102,数学,第一学期,45\n"
                                              "103,语文,第一学期,70\n");
        const QString of102 = QStringLiteral("select 分数 from 成绩信息 where 学号 = '102' order by ID");
        const QString of103 = QStringLiteral("select 分数 from 成绩信息 where 学号 = '103' and 科目名称 = '语文'");
        QTest::newRow("score changed") << scores << "Update 成绩信息 set 分数 = 50 where 学号 = '102'"
                                       << "第 3 行 102 数学 第一学期 期末：预览时为 40，现在为 50" << of102
                                       << QStringList { "50" } << of103;
        QTest::newRow("score added") << scores
                                     << "Insert into 成绩信息 (学号,科目名称,学期信息,分数) "
                                        "values ('101','数学','第二学期',70)"
                                     << "第 2 行 101 数学 第二学期 期末：预览时没有，现在为 70"
                                     << "select 分数 from 成绩信息 where 学号 = '101' and 学期信息 = '第二学期'"
                                     << QStringList { "70" } << of103;
        QTest::newRow("score removed") << scores << "Delete from 成绩信息 where 学号 = '102'"
                                       << "第 3 行 102 数学 第一学期 期末：预览时为 40，现在没有" << of102
                                       << QStringList() << of103;
        QTest::newRow("score stored twice") << scores
                                            << "Insert into 成绩信息 (学号,科目名称,学期信息,分数) "
                                               "values ('102','数学','第一学期',40)"
                                            << "第 3 行 102 数学 第一学期 期末：预览时为 40，现在有 2 条" << of102
                                            << QStringList { "40", "40" } << of103;
        QTest::newRow("student moved") << "学号,姓名,所属班级\n102,李四,二班\n"
                                       << "Update 学生信息 set 所属班级 = '三班' where 学号 = '102'"
                                       << "第 2 行 102 李四 二班：预览时为 李四 / 一班，现在为 李四 / 三班"
                                       << "select 所属班级 from 学生信息 where 学号 = '102'" << QStringList { "三班" }
                                       << "select 班级名称 from 班级信息 where 班级名称 = '二班'";
    }

    void changesAfterThePreviewAreConflicts()
    {
        QFETCH(QString, source);
        QFETCH(QString, after);
        QFETCH(QString, conflict);
        QFETCH(QString, query);
        QFETCH(QStringList, stored);
        QFETCH(QString, untouched);
        const bool students = source.startsWith(QStringLiteral("学号,姓名"));
        const auto plan
            = preview(ImportSource::fromText(source), students ? ImportKind::Students : ImportKind::ScoresLong, true);
        QVERIFY(plan->count(ImportItem::New) + plan->count(ImportItem::Change) > 0);
        fx.env->exec({ after });
        const ImportWrite written = writeImport(gCurrentDb.get(), *plan, currentActor());
        QCOMPARE(written.conflicts.size(), 1);
        QCOMPARE(conflictText(written.conflicts.first()), conflict);
        QCOMPARE(rowsOf(query), stored);
        QCOMPARE(rowsOf(untouched), QStringList()); // nothing else is written either
    }

    // The students who have left are not looked up: a score row of theirs and a changed record of
    // theirs are refused in the preview, an unchanged record is 已有. One who leaves between the
    // preview and the write stops the write with the record routine's refusal, and nothing is written.
    void leftStudentsRowsRefused()
    {
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        const auto scores = preview(ImportSource::fromText(QStringLiteral(
                                        "学号,科目名称,学期信息,分数\n901,数学,第二学期,70\n904,数学,第二学期,71\n")),
            ImportKind::ScoresLong);
        QCOMPARE(described(*scores),
            (QStringList {
                "2 refused 901|数学|第二学期 >70 已毕业/离校的学生，成绩只读：901", "3 new 904|数学|第二学期 >71" }));
        const auto students = preview(ImportSource::fromText(QStringLiteral(
                                          "学号,姓名,所属班级\n901,毕业生,一班\n902,改名,一班\n904,在校生改,一班\n")),
            ImportKind::Students);
        QCOMPARE(described(*students),
            (QStringList { "2 same 901|毕业生|一班 毕业生 / 一班>毕业生 / 一班",
                "3 refused 902|改名|一班 >改名 / 一班 已毕业/离校的学生，学生信息只读：902",
                "4 change 904|在校生改|一班 在校生 / 一班>在校生改 / 一班" }));
        fx.env->exec(
            { QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('904', '一班', "
                             "'第二学期', '转出')") });
        const ImportWrite written = writeImport(gCurrentDb.get(), *students, currentActor());
        QCOMPARE(written.refusal, QStringLiteral("在校生（904）已转出，其学生信息只读，不能修改。"));
        QCOMPARE(rowsOf(QStringLiteral("select 姓名 from 学生信息 where 学号 in ('901', '902', '904') order by 学号")),
            (QStringList { "毕业生", "转出生", "在校生" }));
    }

    // A student the class history holds keeps their class against an import: the row that would change
    // it is refused in the preview naming 调班…, while a change of the name alone, a student without rows
    // and a new student import. One whose history begins between the preview and the write stops it,
    // and nothing is written.
    void classOfAStudentWithHistoryRefused()
    {
        fx.env->exec({ "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')", // 101 张三, 102 李四, 103
                                                                                            // 王五 in 一班
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '一班', NULL, '入学')",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('102', '一班', NULL, '入学')" });
        const QString reason
            = QStringLiteral("该生已有班级记录，所属班级不能在这里直接修改：请用“调班…”选择调入的班级和起始学期。");
        const auto students = preview(
            ImportSource::fromText(
                QStringLiteral("学号,姓名,所属班级\n101,张三改,一班\n102,李四,二班\n103,王五,二班\n105,新生,二班\n")),
            ImportKind::Students);
        QCOMPARE(described(*students),
            (QStringList { "2 change 101|张三改|一班 张三 / 一班>张三改 / 一班",
                "3 refused 102|李四|二班 >李四 / 二班 " + reason, "4 change 103|王五|二班 王五 / 一班>王五 / 二班",
                "5 new 105|新生|二班 >新生 / 二班" }));
        const QString stored
            = QStringLiteral("select 学号 || ' ' || 姓名 || ' ' || 所属班级 from 学生信息 order by 学号");
        const QStringList before = rowsOf(stored);

        fx.env->exec(
            { "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('103', '一班', NULL, '入学')" });
        ImportWrite written = writeImport(gCurrentDb.get(), *students, currentActor());
        QCOMPARE(written.refusal, QStringLiteral("王五（103）：") + reason);
        QCOMPARE(rowsOf(stored), before);

        fx.env->exec({ "delete from 学生班级记录 where 学号 = '103'" });
        written = writeImport(gCurrentDb.get(), *students, currentActor());
        QCOMPARE(written.refusal, QString());
        QCOMPARE(
            rowsOf(stored), (QStringList { "101 张三改 一班", "102 李四 一班", "103 王五 二班", "105 新生 二班" }));
        QCOMPARE(rowsOf(QStringLiteral("select 学号 || ' ' || 班级名称 from 学生班级记录 order by ID")),
            (QStringList { "101 一班", "102 一班" }));
    }

    // Another program restored the database after the preview: the same scores under other row IDs.
    // Each row is found by its key, so the score that took the previewed row's ID is left alone.
    void rowsFoundByTheirKeyNotByTheirId()
    {
        const auto plan = preview(ImportSource::fromText(QStringLiteral("学号,科目名称,学期信息,分数\n"
                                                                        "102,数学,第一学期,45\n")),
            ImportKind::ScoresLong);
        QCOMPARE(described(*plan), QStringList { "2 change 102|数学|第一学期 40>45" });
        const QString previewed = rowsOf(QStringLiteral("select ID from 成绩信息 where 学号 = '102'")).value(0);
        fx.env->exec({ "Delete from 成绩信息",
            QStringLiteral(
                "Insert into 成绩信息 (ID,学号,科目名称,学期信息,分数) values (%1,'101','数学','第一学期',85)")
                .arg(previewed),
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','数学','第一学期',40)" });
        QVERIFY(writeImport(gCurrentDb.get(), *plan, currentActor()).conflicts.isEmpty());
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(scoresOf("102"), QStringList { "数学 第一学期 45" });
    }

    // The scores an import adds and changes are one batch of 导入 under the account that imports,
    // each with the value it replaced; an unchanged row has no record.
    void anImportIsOneRecordedBatch()
    {
        addMidterm();
        const auto plan = preview(ImportSource::fromText(QStringLiteral("学号,科目名称,学期信息,考试,分数\n"
                                                                        "101,数学,第一学期,,88\n"
                                                                        "102,数学,第一学期,期中,缺考\n"
                                                                        "103,语文,第一学期,期中,66\n"
                                                                        "101,数学,第二学期,,90\n"
                                                                        "102,数学,第一学期,,40\n")),
            ImportKind::ScoresLong);
        QCOMPARE(plan->count(ImportItem::Unchanged), 1);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("教务处"), AccountRole::Administrator);
        const ImportWrite written = writeImport(gCurrentDb.get(), *plan, { QStringLiteral("教务处") });
        QVERIFY(written.conflicts.isEmpty());
        QVERIFY(written.refusal.isEmpty());
        QCOMPARE(rowsOf(QStringLiteral("select 来源 || '|' || 账号 || '|' || 记录数 from 成绩修改批次")),
            QStringList { "导入|教务处|4" });
        QStringList records = rowsOf(QStringLiteral(
            "select r.学号 || '|' || r.科目名称 || '|' || r.学期信息 || '|' || e.考试名称 || '|' || "
            "coalesce(r.原值, '-') || '|' || r.新值 from 成绩修改记录 r join 考试信息 e on e.ID = r.考试编号"));
        records.sort();
        QCOMPARE(records,
            (QStringList { "101|数学|第一学期|期末|85|88", "101|数学|第二学期|期末|-|90",
                "102|数学|第一学期|期中|70|缺考", "103|语文|第一学期|期中|-|66" }));
        // Every record names the exam its row is stored under.
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 成绩修改记录 r where not exists (select 1 from 成绩信息 c "
                                       "where c.学号 = r.学号 and c.科目名称 = r.科目名称 and c.学期信息 = r.学期信息 "
                                       "and c.考试编号 = r.考试编号)")),
            QStringList { "0" });
    }

    // A class and subject locked, or submitted and imported by a teacher, refuses the whole import:
    // no score, no record, no term created and no exam made. Another subject's lock, or a
    // submitted one for an administrator, lets it through.
    void statesOfEntryRefuseTheWholeImport_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("written");
        QTest::newRow("locked") << "数学"
                                << "已锁定" << true << false;
        QTest::newRow("submitted, teacher") << "数学"
                                            << "已提交" << false << false;
        QTest::newRow("submitted, administrator") << "数学"
                                                  << "已提交" << true << true;
        QTest::newRow("another subject locked") << "英语"
                                                << "已锁定" << true << true;
    }
    void statesOfEntryRefuseTheWholeImport()
    {
        QFETCH(QString, subject);
        QFETCH(QString, state);
        QFETCH(bool, administrator);
        QFETCH(bool, written);
        addMidterm();
        const QString final = rowsOf(QStringLiteral("select ID from 考试信息 where 考试名称 = '期末'")).value(0);
        fx.env->exec({ QStringLiteral("Insert into 成绩状态 (考试编号,班级名称,科目名称,状态,设置人,设置时间) values "
                                      "(%1,'一班','%2','%3','教务处','2026-12-20T02:00:00Z')")
                           .arg(final, subject, state) });
        const auto plan = preview(ImportSource::fromText(QStringLiteral("学号,科目名称,学期信息,分数\n"
                                                                        "101,数学,第一学期,88\n"
                                                                        "102,语文,第一学期,77\n"
                                                                        "101,数学,第三学期,60\n")),
            ImportKind::ScoresLong, true);
        QCOMPARE(plan->count(ImportItem::Refused), 0);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"),
            administrator ? AccountRole::Administrator : AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" }, { {}, "一班", "语文", "第一学期" },
                { {}, "一班", "数学", "第三学期" } });
        const ImportWrite result = writeImport(gCurrentDb.get(), *plan, { QStringLiteral("李老师") });
        QVERIFY(result.conflicts.isEmpty());
        const QStringList records = rowsOf(QStringLiteral("select count(1) from 成绩修改记录"));
        if (written) {
            QVERIFY2(result.refusal.isEmpty(), qPrintable(result.refusal));
            QCOMPARE(records, QStringList { "3" });
            QCOMPARE(scoresOf("101"), (QStringList { "数学 第一学期 88", "数学 第三学期 60" }));
            return;
        }
        QVERIFY2(result.refusal.contains(QStringLiteral("一班 数学（第一学期 期末）")), qPrintable(result.refusal));
        QVERIFY2(result.refusal.contains(QStringLiteral("由 教务处 ")
                     + (state == QStringLiteral("已锁定") ? QStringLiteral("锁定") : QStringLiteral("提交"))),
            qPrintable(result.refusal));
        QCOMPARE(records, QStringList { "0" });
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 成绩修改批次")), QStringList { "0" });
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(scoresOf("102"), (QStringList { "数学 第一学期 40", "数学 第一学期 70" })); // 期末's, 期中's
        QCOMPARE(
            rowsOf(QStringLiteral("select count(1) from 学期信息 where 学期名称 = '第三学期'")), QStringList { "0" });
        QCOMPARE(
            rowsOf(QStringLiteral("select count(1) from 考试信息 where 学期信息 = '第三学期'")), QStringList { "0" });
    }

    // Students and the classes, subjects and terms an import would create are the school's records:
    // a teacher's import that needs them is refused whole, though the teacher may enter every score of it.
    void schoolRecordsImportedByAnAdministratorOnly_data()
    {
        QTest::addColumn<bool>("students");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("scores of a new term")
            << false << "学号,科目名称,学期信息,分数\n101,数学,第三学期,60\n"
            << "只有管理员可以新建班级、科目或学期:请管理员先添加它们,或者不要勾选新建。";
        QTest::newRow("students") << true << "学号,姓名,所属班级\n105,吴九,一班\n"
                                  << "只有管理员可以导入学生!";
    }
    void schoolRecordsImportedByAnAdministratorOnly()
    {
        QFETCH(bool, students);
        QFETCH(QString, source);
        QFETCH(QString, refusal);
        const auto plan
            = preview(ImportSource::fromText(source), students ? ImportKind::Students : ImportKind::ScoresLong, true);
        QCOMPARE(plan->count(ImportItem::Refused), 0);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第三学期" } });
        const QString before = rowsOf(QStringLiteral("select 学号 from 学生信息 order by 学号")).join(u' ');
        const ImportWrite result = writeImport(gCurrentDb.get(), *plan, { QStringLiteral("李老师") });
        QCOMPARE(result.refusal, refusal);
        QCOMPARE(
            rowsOf(QStringLiteral("select count(1) from 学期信息 where 学期名称 = '第三学期'")), QStringList { "0" });
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 成绩修改记录")), QStringList { "0" });
        QCOMPARE(rowsOf(QStringLiteral("select 学号 from 学生信息 order by 学号")).join(u' '), before);
    }

    // Through the wizard: the refusal is shown, the preview stays, and once the lock is lifted 导入
    // writes the rows.
    void wizardShowsARefusalAndStays()
    {
        addMidterm();
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        pasteAndPreview(wizard, QStringLiteral("学号,科目名称,学期信息,分数\n101,数学,第一学期,88\n"));
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        fx.env->exec({ "Insert into 成绩状态 (考试编号,班级名称,科目名称,状态,设置人,设置时间) select ID, '一班', "
                       "'数学', '已锁定', '教务处', '2026-12-20T02:00:00Z' from 考试信息 where 考试名称 = '期末'" });
        fx.ui->clear();
        auto* import = wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"));
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        const QString prompt = fx.ui->prompts().first();
        QVERIFY2(prompt.startsWith(QStringLiteral("一班 数学（第一学期 期末）已于 ")), qPrintable(prompt));
        QVERIFY2(prompt.endsWith(QStringLiteral("由 教务处 锁定，不能修改成绩。如需修改，请管理员先重新开放。\r\n"
                                                "没有导入任何内容。")),
            qPrintable(prompt));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(wizard.findChild<QStackedWidget*>()->currentIndex(), 2);
        QVERIFY(import->isEnabled());
        fx.env->exec({ "Delete from 成绩状态" });
        fx.ui->clear();
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("导入完成：新增 0 条、修改 1 条；0 条不变，0 条被拒绝，没有导入。") });
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 88" });
    }

    // Through the wizard: the conflicts are named, the preview is made again from the rows stored
    // now, and 导入 then writes the file's values.
    void wizardReportsConflictsAndPreviewsAgain()
    {
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        pasteAndPreview(
            wizard, QStringLiteral("学号,科目名称,学期信息,分数\n101,数学,第二学期,90\n102,数学,第一学期,45\n"));
        QVERIFY(wizard.plan());
        fx.env->exec({ "Update 成绩信息 set 分数 = 50 where 学号 = '102'" });
        fx.ui->clear();
        auto* import = wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"));
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("有 1 条在预览之后已被别人修改或添加，没有导入任何内容：\n"
                                         "第 3 行 102 数学 第一学期 期末：预览时为 40，现在为 50\n"
                                         "已按现在的数据重新预览，核对后再按“导入”。") });
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QVERIFY(wizard.plan());
        QCOMPARE(described(*wizard.plan()),
            (QStringList { "2 new 101|数学|第二学期 >90", "3 change 102|数学|第一学期 50>45" }));
        fx.ui->clear();
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("导入完成：新增 1 条、修改 1 条；0 条不变，0 条被拒绝，没有导入。") });
        QCOMPARE(scoresOf("102"), QStringList { "数学 第一学期 45" });
    }

    // Quotes in every imported name: the student and the names created for it are written, its
    // stored score is found again (the IN list of numbers) and changed.
    void namesWithQuotesImported()
    {
        writeImport(gCurrentDb.get(),
            *preview(ImportSource::fromText(QStringLiteral("学号,姓名,所属班级\nO'1,O'Neil,三'班\n")),
                ImportKind::Students, true),
            currentActor());
        const QString scores = QStringLiteral("学号,科目名称,学期信息,分数\nO'1,It's,秋'季,%1\n");
        writeImport(gCurrentDb.get(),
            *preview(ImportSource::fromText(scores.arg(70)), ImportKind::ScoresLong, true, QString(), { "It's" }),
            currentActor());
        const auto again = preview(ImportSource::fromText(scores.arg(80)), ImportKind::ScoresLong);
        QCOMPARE(described(*again), QStringList { "2 change O'1|It's|秋'季 70>80" });
        writeImport(gCurrentDb.get(), *again, currentActor());
        QCOMPARE(scoresOf("O''1"), QStringList { "It's 秋'季 80" });
        QCOMPARE(gCurrentDb
                     ->OpenRecordset(QStringLiteral("select * from 学生信息 s, 班级信息 c, 科目信息 k, 学期信息 t "
                                                    "where s.姓名='O''Neil' and c.班级名称='三''班' and "
                                                    "k.科目名称='It''s' and t.学期名称='秋''季'"))
                     ->RecordCount(),
            1);
    }

    void studentsImport()
    {
        fx.env->exec({ "Insert into 学生信息 (学号,姓名,所属班级) values ('103','王五','一班')" });
        const auto plan = preview(ImportSource::fromText(QStringLiteral("姓名\t学号\t班级\n"
                                                                        "张三\t101\t一班\n"
                                                                        "李四\t102\t二班\n"
                                                                        "孙七\t104\t一班\n"
                                                                        "周八\t104\t一班\n"
                                                                        "吴九\t105\t三班\n"
                                                                        "\t106\t一班\n"
                                                                        "王五\t103\t一班\n")),
            ImportKind::Students);
        QCOMPARE(described(*plan),
            (QStringList { "2 same 101|张三|一班 张三 / 一班>张三 / 一班",
                "3 refused 102|李四|二班 >李四 / 二班 班级不存在：二班", "4 new 104|孙七|一班 >孙七 / 一班",
                "5 refused 104|周八|一班 >周八 / 一班 文件中重复（同第 4 行）",
                "6 refused 105|吴九|三班 >吴九 / 三班 班级不存在：三班", "7 refused 106||一班 > / 一班 缺少姓名",
                "8 refused 103|王五|一班 >王五 / 一班 库中已有 2 个学号为 103 的学生，不合并" }));
        fx.env->exec({ "Insert into 班级信息 (班级名称) values ('二班')" });
        const auto again
            = preview(ImportSource::fromText(QStringLiteral("学号,姓名,所属班级\n102,李四,二班\n105,吴九,三班\n")),
                ImportKind::Students, true);
        QCOMPARE(described(*again),
            (QStringList { "2 change 102|李四|二班 李四 / 一班>李四 / 二班",
                "3 new 105|吴九|三班 >吴九 / 三班 将新建班级“三班”" }));
        writeImport(gCurrentDb.get(), *again, currentActor());
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 学号, 所属班级 from 学生信息 where 学号 in ('102','105') order by 学号"));
        QCOMPARE(rs->RecordCount(), 2);
        QCOMPARE(Value::text(rs->valueAt(0, 1)), QStringLiteral("二班"));
        QCOMPARE(Value::text(rs->valueAt(1, 1)), QStringLiteral("三班"));
        QCOMPARE(
            gCurrentDb->OpenRecordset(QStringLiteral("select * from 班级信息 where 班级名称='三班'"))->RecordCount(),
            1);
    }

    // A class the import creates gets the 年级 its name proposes, as one added in the class window.
    void createdClassesGetTheirGrade()
    {
        const auto plan = preview(
            ImportSource::fromText(QStringLiteral("学号,姓名,所属班级\n201,钱一,软件2502班\n202,钱二,实验班\n")),
            ImportKind::Students, true);
        writeImport(gCurrentDb.get(), *plan, currentActor());
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select 班级名称, 年级 from 班级信息 where 班级名称 in ('软件2502班','实验班') order by 班级名称"));
        QCOMPARE(rs->RecordCount(), 2);
        QCOMPARE(Value::text(rs->valueAt(0, 0)), QStringLiteral("实验班"));
        QVERIFY(Value::isNull(rs->valueAt(0, 1))); // its name proposes nothing
        QCOMPARE(Value::text(rs->valueAt(1, 1)), QStringLiteral("2025"));
    }

    void failureInTheMiddleWritesNothing()
    {
        fx.env->exec({ "CREATE TRIGGER refuse103 BEFORE INSERT ON 成绩信息 WHEN NEW.学号 = '103' BEGIN "
                       "SELECT RAISE(ABORT, '不许写 103'); END" });
        const auto plan = preview(ImportSource::fromText(longCsv), ImportKind::ScoresLong);
        QVERIFY_THROWS_EXCEPTION(DbError, writeImport(gCurrentDb.get(), *plan, currentActor()));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(
            scoresOf("102"), QStringList { "数学 第一学期 40" }); // the update before the failing insert is gone too

        // Through the wizard: the message names the failure, the preview stays to import again.
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        pasteAndPreview(wizard, longCsv);
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        fx.ui->clear();
        auto* import = wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"));
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY2(fx.ui->prompts().first().contains(QStringLiteral("不许写 103")), qPrintable(fx.ui->prompts().first()));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(scoresOf("102"), QStringList { "数学 第一学期 40" });
        QVERIFY(import->isEnabled());
    }

    // The stored scores cannot be read while the rows are classified: the message says so and
    // the wizard's buttons work again (the preview stays empty, nothing is written).
    void failedReadLeavesTheWizardUsable()
    {
        fx.env->exec({ "ALTER TABLE 成绩信息 RENAME TO 成绩信息旧" });
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        pasteAndPreview(wizard, longCsv);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY2(fx.ui->prompts().first().startsWith(QStringLiteral("数据库操作失败")),
            qPrintable(fx.ui->prompts().first()));
        QVERIFY(!wizard.plan());
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
            QStringLiteral("读取失败，没有导入任何内容。"));
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());

        auto* pages = wizard.findChild<QStackedWidget*>();
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdPreviewBack")), Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 0);
        fx.env->exec({ "ALTER TABLE 成绩信息旧 RENAME TO 成绩信息" });
        fx.ui->clear();
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
        QVERIFY(wizard.plan());
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        QVERIFY(!wizard.isVisible());
    }

    void classSheetLayoutAsksForTheTerm()
    {
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        auto* layout = wizard.findChild<QComboBox*>(QStringLiteral("cboLayout"));
        auto* term = wizard.findChild<DataCombo*>(QStringLiteral("cboTerm"));
        QVERIFY(!term->Enabled()); // the long layout has the term on every row
        layout->setCurrentIndex(1);
        QVERIFY(term->Enabled());
        pasteAndPreview(wizard, QStringLiteral("学号\t姓名\t数学\n101\t张三\t91\n"));
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(), QStringList { QStringLiteral("请选择班级成绩表的学期!") });
        QVERIFY(!wizard.plan());
        term->setText(QStringLiteral("第二学期"));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
            QStringLiteral("新增 1，修改 0，不变 0，拒绝 0"));
        layout->setCurrentIndex(0);
        QVERIFY(!term->Enabled());
    }

    // A cancel while the wizard reads stops it with nothing to import; on again, the whole file
    // is read and the progress ends full.
    void previewCanBeCancelled()
    {
        QString csv = QStringLiteral("学号,科目名称,学期信息,分数\n");
        for (int i = 0; i < 5000; ++i)
            csv += QStringLiteral("101,数学,T%1,%2\n").arg(i).arg(i % 100);
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        wizard.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(file(QStringLiteral("big.csv"), csv.toUtf8()));
        wizard.goToNextPage();
        QVERIFY(wizard.isRunning());
        wizard.cancel(); // as the cancel button does, while the step runs
        QVERIFY(stepsDone(wizard));
        QVERIFY(!wizard.plan());
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
            QStringLiteral("已取消，没有导入任何内容。"));
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());

        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QCOMPARE(wizard.plan()->items().size(), 5000);
        QCOMPARE(wizard.findChild<QProgressBar*>(QStringLiteral("progress"))->value(), 1000);
    }

    // Read and written a chunk of two rows at a time: the preview is the one worked out by hand for
    // the whole file (a row repeating one of an earlier chunk is refused as such), and the write is
    // exactly the previewed rows, one batch of four records in the file's order.
    void streamedImportWritesWhatThePreviewShowed()
    {
        QString error;
        const ImportSource source = ImportSource::fromText(longCsv);
        const auto made = longLayoutPlan(source, 2);
        ImportPlan& plan = *made;
        QVERIFY2(plan.read(source, {}, &error), qPrintable(error));
        QCOMPARE(described(plan), longCsvPreview);
        QCOMPARE(plan.refusedRows().size(), 7);
        QCOMPARE(plan.refusedRows().at(1),
            qMakePair(QStringList({ "999", "数学", "第一学期", "50" }), QStringLiteral("学号不存在：999")));

        const ImportWrite written = writeImport(gCurrentDb.get(), plan, currentActor(), {}, 2);
        QVERIFY(written.refusal.isEmpty() && written.conflictCount == 0 && !written.cancelled);
        QCOMPARE(scoresOf("101"), (QStringList { "数学 第一学期 85", "数学 第二学期 90" }));
        QCOMPARE(scoresOf("102"), (QStringList { "数学 第一学期 45", "语文 第一学期 101" }));
        QCOMPARE(scoresOf("103"), (QStringList { "英语 第一学期 60", "英语 第一学期 61", "语文 第一学期 70" }));
        QCOMPARE(rowsOf(QStringLiteral("select 来源 || ' ' || 记录数 from 成绩修改批次")), QStringList { "导入 4" });
        QCOMPARE(
            rowsOf(QStringLiteral("select 学号 || ' ' || 科目名称 || ' ' || 学期信息 || ' ' || coalesce(原值, '-') "
                                  "|| '>' || 新值 from 成绩修改记录 order by ID")),
            (QStringList { "101 数学 第二学期 ->90", "102 数学 第一学期 40>45", "103 语文 第一学期 ->70",
                "102 语文 第一学期 ->101" }));
    }

    // A row of the last chunk changed after the preview: the chunks before it, written by then, go
    // with the rest; a cancel after the first chunk writes nothing either, nor the exam it made.
    void aStreamedImportStoppedOnTheWayWritesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("a conflict in the last chunk") << false;
        QTest::newRow("cancelled after the first chunk") << true;
    }

    void aStreamedImportStoppedOnTheWayWritesNothing()
    {
        QFETCH(bool, cancel);
        const auto plan = preview(ImportSource::fromText(longCsv), ImportKind::ScoresLong);
        QCOMPARE(plan->termsWithoutExams(), (QStringList { "第二学期", "第一学期" }));
        if (!cancel)
            fx.env->exec({ "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','语文','第一学期',77)" });
        int calls = 0;
        const ImportWrite written = writeImport(
            gCurrentDb.get(), *plan, currentActor(), [&](double) { return !cancel || ++calls < 2; }, 2);
        QCOMPARE(written.cancelled, cancel);
        QCOMPARE(written.conflictCount, cancel ? 0 : 1);
        if (!cancel)
            QCOMPARE(conflictText(written.conflicts.value(0)),
                QStringLiteral("第 13 行 102 语文 第一学期 期末：预览时没有，现在为 77"));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" });
        QCOMPARE(scoresOf("102"),
            cancel ? QStringList { "数学 第一学期 40" } : (QStringList { "数学 第一学期 40", "语文 第一学期 77" }));
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 成绩修改批次")), QStringList { "0" });
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 成绩修改记录")), QStringList { "0" });
        QCOMPARE(rowsOf(QStringLiteral("select count(1) from 考试信息")), QStringList { "0" });
    }

    // The preview cancelled mid-way: it ends with nothing and no error to tell.
    void aPreviewCancelledMidWayEndsEmpty()
    {
        QString csv = QStringLiteral("学号,科目名称,学期信息,分数\n");
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("101,数学,第一学期,%1\n").arg(i % 100);
        QString error;
        const ImportSource source = ImportSource::fromText(csv);
        const auto made = longLayoutPlan(source, 500);
        ImportPlan& plan = *made;
        QVERIFY(!plan.read(
            source, [](double share) { return share < 0.2; }, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(plan.items().size() < 3000);
    }

    // A line of more columns than a workbook has, or a cell longer than a workbook's, is refused
    // with its line from a file and from pasted text alike; just within both, the line is read.
    void overlongLinesRefusedWithTheirLine_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        const QByteArray header = "学号,科目名称,学期信息,分数\n";
        const QByteArray row = "101,数学,第一学期,85\n";
        for (const bool fromFile : { true, false }) {
            const char* from = fromFile ? "file: " : "pasted: ";
            QTest::addRow("%sfirst line of 20 million separators", from)
                << fromFile << QByteArray(20000000, ',') << "第 1 行超过 16384 列";
            QTest::addRow("%s16385 columns on line 3", from) << fromFile << header + row + QByteArray(16384, ',') + "\n"
                                                             << "第 3 行超过 16384 列";
            QTest::addRow("%squoted cell of 32768 characters on line 2", from)
                << fromFile << header + "101,\"" + QByteArray(32768, 'x') + "\",第一学期,85\n"
                << "第 2 行有单元格超过 32767 个字符";
            QTest::addRow("%s16384 columns and a cell of 32767 characters", from)
                << fromFile << header + row + "1" + QByteArray(16383, ',') + "\n101," + QByteArray(32767, 'x') + "\n"
                << QString();
        }
    }

    void overlongLinesRefusedWithTheirLine()
    {
        QFETCH(bool, fromFile);
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        const ImportSource source = fromFile ? ImportSource::fromFile(file(QStringLiteral("long.csv"), content))
                                             : ImportSource::fromText(QString::fromUtf8(content));
        QStringList headers;
        QString error;
        QList<int> lines;
        const bool read = source.read(
            &headers,
            [&](const QStringList&, int line) {
                lines << line;
                return true;
            },
            {}, &error);
        if (refusal.isEmpty()) {
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(lines, (QList<int> { 2, 3, 4 }));
        } else {
            QVERIFY(!read);
            QVERIFY2(error.contains(refusal), qPrintable(error));
        }
    }

    // Texts that would be stored wrong refuse the source with their line, before any preview:
    // control characters from every source, bytes that are text in no encoding tried, a file
    // that is not text.
    void textsThatWouldBeStoredWrongRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        const QByteArray header = "学号,姓名,所属班级\n";
        QTest::newRow("NUL in a name in a file")
            << "file" << header + "102,李四,一班\n" + QByteArray("103,王\0五,一班\n", 15) + "104,赵六,一班\n"
            << "第 3 行第 2 列含有控制字符 U+0000";
        QTest::newRow("control character in a pasted number") << "text"
                                                              << header
                + "1\x01"
                  "02,李四,一班\n"
                                                              << "第 2 行第 1 列含有控制字符 U+0001";
        QTest::newRow("DEL in a workbook's name")
            << "xlsx" << QByteArray("102,李\x7F四,一班") << "第 2 行第 2 列含有控制字符 U+007F";
        QTest::newRow("C1 control in a workbook's class")
            << "xlsx" << QByteArray("102,李四,一\xC2\x85班") << "第 2 行第 3 列含有控制字符 U+0085";
        QTest::newRow("byte in neither UTF-8 nor GB18030") << "file" << header + "102,李四,一班\n103,王\xFF五,一班\n"
                                                           << "第 3 行有既不是 UTF-8 也不是 GB18030 编码的字节";
        QTest::newRow("not a text file") << "file"
                                         << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(512, '\0')
                                         << "不是文本文件";
    }

    void textsThatWouldBeStoredWrongRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        ImportSource source = ImportSource::fromText(QString::fromUtf8(content));
        if (kind == QStringLiteral("file"))
            source = ImportSource::fromFile(file(QStringLiteral("wrong.csv"), content));
        if (kind == QStringLiteral("xlsx"))
            source = ImportSource::fromFile(workbook(QStringLiteral("wrong.xlsx"),
                { { "学号", "姓名", "所属班级" }, QString::fromUtf8(content).split(u',') }));
        QStringList headers;
        QString error;
        QVERIFY(!source.read(
            &headers, [](const QStringList&, int) { return true; }, {}, &error));
        QVERIFY2(error.contains(refusal), qPrintable(error));
    }

    // A UTF-8 file with one stray byte: the wizard says it read GB18030 and names the line; the
    // user may choose UTF-8 (the line refused) or GB18030 (read without a word). Read as GB18030
    // its headers name no field, so the mapping page follows.
    void strayByteNamedAndTheEncodingChosen()
    {
        const QString path = file(QStringLiteral("stray.csv"),
            QByteArray("学号,科目名称,学期信息,分数\n101,数学,第一学期,85\n102,语文\xB0"
                       "A,第一学期,90\n"));
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        wizard.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(path);
        auto* encoding = wizard.findChild<QComboBox*>(QStringLiteral("cboEncoding"));
        auto* used = wizard.findChild<QLabel*>(QStringLiteral("lblEncoding"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY2(
            fx.ui->prompts().first().contains(QStringLiteral("第 3 行有不是 UTF-8 的字节，因此按 GB18030 编码读取")),
            qPrintable(fx.ui->prompts().first()));
        auto* pages = wizard.findChild<QStackedWidget*>();
        QCOMPARE(pages->currentIndex(), 1); // the headers read as GB18030 name no field
        QCOMPARE(used->text(), QStringLiteral("文本文件按 GB18030 编码读取（自动识别）。"));

        fx.ui->clear();
        encoding->setCurrentText(QStringLiteral("UTF-8"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY2(fx.ui->prompts().first().contains(QStringLiteral("第 3 行有不是 UTF-8 编码的字节，无法导入")),
            qPrintable(fx.ui->prompts().first()));
        QVERIFY(!wizard.plan());

        fx.ui->clear();
        encoding->setCurrentText(QStringLiteral("GB18030"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(used->text(), QStringLiteral("文本文件按 GB18030 编码读取。"));
    }

    // The header is read when 下一步 is pressed on the first page, the rows for the preview: a file
    // gone in between is told, and the wizard goes back to choose another.
    void fileGoneBeforeThePreviewIsTold()
    {
        const QString path = file(QStringLiteral("once.csv"), "编号,课程,考期,得分\n101,数学,第二学期,77\n");
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        wizard.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(path);
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QCOMPARE(wizard.findChild<QStackedWidget*>()->currentIndex(), 1);
        QVERIFY(QFile::remove(path));
        for (int i = 0; i < 4; ++i)
            wizard.findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(i))->setCurrentIndex(i + 1);
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdMappingNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY2(fx.ui->prompts().first().startsWith(QStringLiteral("无法打开文件“%1”").arg(path)),
            qPrintable(fx.ui->prompts().first()));
        QVERIFY(!wizard.plan());
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdPreviewBack")), Qt::LeftButton);
        QCOMPARE(wizard.findChild<QStackedWidget*>()->currentIndex(), 1);
    }

    // 上一步 goes back to the page the preview came from and keeps what was chosen there; on again
    // from the first page with the same source, the mapping offers the columns chosen before.
    void backKeepsTheChosenColumns()
    {
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        auto* pages = wizard.findChild<QStackedWidget*>();
        const auto columns = [&] {
            QList<int> out;
            for (int i = 0; i < 4; ++i)
                out << wizard.findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(i))->currentIndex();
            return out;
        };
        const auto click = [&](const char* name) {
            QTest::mouseClick(wizard.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        };
        // Headers that match no field name, in another order than the fields.
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("txtPaste"))
            ->setPlainText(QStringLiteral("得分\t考期\t课程\t编号\n77\t第二学期\t数学\t101\n"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(columns(), QList<int>({ 0, 0, 0, 0 }));
        for (int i = 0; i < 4; ++i) // 学号 is the 4th column, 科目名称 the 3rd, …
            wizard.findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(i))->setCurrentIndex(4 - i);
        click("cmdMappingNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(described(*wizard.plan()), QStringList { "2 new 101|数学|第二学期 >77" });

        click("cmdPreviewBack");
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(columns(), QList<int>({ 4, 3, 2, 1 }));
        click("cmdMappingBack");
        QCOMPARE(pages->currentIndex(), 0);
        click("cmdNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(columns(), QList<int>({ 4, 3, 2, 1 }));
        click("cmdMappingNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(described(*wizard.plan()), QStringList { "2 new 101|数学|第二学期 >77" });
        QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
    }

    // Marks among the numbers go into the chosen exam of a term that has another: the word whole
    // (its first character alone, or another word, is refused); the term's 期末 rows stay as they
    // were; imported again, a mark becomes a number and a number a mark in the same rows.
    void marksAmongNumbersIntoOneExam_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("kind");
        for (const char* engine : { "embedded", "odbc" })
            for (const char* layout : { "sheet", "long" })
                for (const char* kind : { "xlsx", "csv" })
                    if (qstrcmp(engine, "embedded") == 0 || qstrcmp(kind, "csv") == 0)
                        QTest::addRow("%s %s %s", engine, layout, kind)
                            << QString::fromLatin1(engine) << QString::fromLatin1(layout) << QString::fromLatin1(kind);
    }
    void marksAmongNumbersIntoOneExam()
    {
        QFETCH(QString, engine);
        QFETCH(QString, layout);
        QFETCH(QString, kind);
        if (engine == QStringLiteral("odbc")) { // the same school through unixODBC's SQLite driver
            fx.env.reset();
            fx.env = std::make_unique<TestEnv>();
            fx.env->prepareOdbcSqlite();
            seedSchool(*fx.env);
            seedScores();
        }
        const qint64 midterm = addMidterm();
        const ImportKind importKind
            = layout == QStringLiteral("sheet") ? ImportKind::ClassSheet : ImportKind::ScoresLong;
        const auto importOf = [&](const QList<QStringList>& students) {
            auto plan = std::make_unique<ImportPlan>(
                gCurrentDb.get(), importKind, QStringLiteral("第一学期"), false, ExamChoice::of(midterm));
            const ImportSource source = scoresOfClass(layout, kind, students);
            QStringList headers;
            QString error;
            if (!source.readHeader(&headers, &error))
                qWarning("%s", qPrintable(error));
            plan->setColumns(headers, matchColumns(importFields(importKind), headers));
            if (!readInto(*plan, source, {}, &error))
                qWarning("%s", qPrintable(error));
            return plan;
        };
        const QStringList before = storedOfTerm(QStringLiteral("第一学期"));

        auto plan = importOf(
            { { "101", "张三", "缺考", "90" }, { "102", "李四", "75", "免考" }, { "103", "王五", "缺", "迟到" } });
        QCOMPARE(withExams(*plan),
            (QStringList { "new 101 数学 期中 >缺考", "new 101 语文 期中 >90", "change 102 数学 期中 70>75",
                "new 102 语文 期中 >免考", "refused 103 数学 期中 >缺 分数不是数字：缺",
                "refused 103 语文 期中 >迟到 分数不是数字：迟到" }));
        using Count = QPair<QString, int>;
        QCOMPARE(plan->markCounts(), (QList<Count> { { "缺考", 1 }, { "免考", 1 } }));
        QVERIFY(writeImport(gCurrentDb.get(), *plan, currentActor()).conflicts.isEmpty());
        const QStringList written = {
            "101 数学 - 85 -", // the 期末's, as they were
            "102 数学 - 40 -",
            "103 英语 - 60 -",
            "103 英语 - 61 -",
            "102 数学 期中 75 -",
            "101 数学 期中 - 缺考",
            "101 语文 期中 90 -",
            "102 语文 期中 - 免考",
        };
        QCOMPARE(before, written.mid(0, 4) << QStringLiteral("102 数学 期中 70 -"));
        QCOMPARE(storedOfTerm(QStringLiteral("第一学期")), written);

        plan = importOf({ { "101", "张三", "88", "90" }, { "102", "李四", "缺考", "免考" } });
        QCOMPARE(withExams(*plan),
            (QStringList { "change 101 数学 期中 缺考>88", "same 101 语文 期中 90>90", "change 102 数学 期中 75>缺考",
                "same 102 语文 期中 免考>免考" }));
        QCOMPARE(plan->markCounts(), (QList<Count> { { "缺考", 1 } }));
        QVERIFY(writeImport(gCurrentDb.get(), *plan, currentActor()).conflicts.isEmpty());
        QStringList updated = written;
        updated[4] = QStringLiteral("102 数学 期中 - 缺考");
        updated[5] = QStringLiteral("101 数学 期中 88 -");
        QCOMPARE(storedOfTerm(QStringLiteral("第一学期")), updated);
    }

    // One score a row: the exam its 考试 cell names in the row's term, or without a name the term's
    // main exam; a term without exams has its 期末 only, made when the rows are written.
    void longLayoutRowsFindTheirExam()
    {
        addMidterm();
        const auto plan = preview(ImportSource::fromText(QStringLiteral("学号,科目名称,学期信息,考试名称,分数\n"
                                                                        "101,数学,第一学期,月考,80\n"
                                                                        "101,数学,第二学期,,缓考\n"
                                                                        "102,数学,第一学期,,作弊\n"
                                                                        "102,数学,第二学期,期末,66\n"
                                                                        "103,数学,第二学期,期中,50\n")),
            ImportKind::ScoresLong);
        QCOMPARE(withExams(*plan),
            (QStringList { "refused 101 数学 月考 >80 考试不存在：第一学期 月考", "new 101 数学 期末 >缓考",
                "change 102 数学 期末 40>作弊", "new 102 数学 期末 >66",
                "refused 103 数学 期中 >50 考试不存在：第二学期 期中" }));
        QCOMPARE(plan->termsWithoutExams(), QStringList { "第二学期" });
        QVERIFY(writeImport(gCurrentDb.get(), *plan, currentActor()).conflicts.isEmpty());
        QCOMPARE(rowsOf(QStringLiteral("select 考试类别 || '/' || 主考试 from 考试信息 where 学期信息 = '第二学期'")),
            QStringList { "期末/是" });
        QCOMPARE(
            storedOfTerm(QStringLiteral("第二学期")), (QStringList { "101 数学 期末 - 缓考", "102 数学 期末 66 -" }));
        // The changed row had no exam, its term's main exam's: it names that exam now.
        QCOMPARE(storedOfTerm(QStringLiteral("第一学期")).value(1), QStringLiteral("102 数学 期末 - 作弊"));
    }

    // The wizard's exam box lists the class sheet's term's exams, its main exam chosen; the preview
    // shows the exam and the marks as words, and the counts name the marks.
    void wizardImportsMarksIntoTheChosenExam()
    {
        addMidterm();
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        wizard.findChild<QComboBox*>(QStringLiteral("cboLayout"))->setCurrentIndex(1);
        auto* exam = wizard.findChild<QComboBox*>(QStringLiteral("cboExam"));
        QVERIFY(exam->isEnabled());
        wizard.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        QCOMPARE(exam->count(), 2);
        QCOMPARE(exam->itemText(0), QStringLiteral("期中"));
        QCOMPARE(exam->currentText(), QStringLiteral("期末"));
        exam->setCurrentIndex(0);
        pasteAndPreview(wizard, QStringLiteral("学号\t姓名\t数学\t语文\n101\t张三\t作弊\t90\n102\t李四\t缓考\t迟到\n"));
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QCOMPARE(exam->currentText(), QStringLiteral("期中")); // kept when the exams are read again
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
            QStringLiteral("新增 2，修改 1，不变 0，拒绝 1；其中缓考 1、作弊 1"));
        const QAbstractItemModel* shown = wizard.findChild<QTableView*>(QStringLiteral("gridPreview"))->model();
        QStringList cells;
        for (int r = 0; r < shown->rowCount(); ++r) {
            QStringList row;
            for (int c = 1; c < shown->columnCount(); ++c)
                row << shown->index(r, c).data().toString();
            cells << row.join(u'|');
        }
        QCOMPARE(cells,
            (QStringList { "新增|101|数学|第一学期|期中||作弊|", "新增|101|语文|第一学期|期中||90|",
                "修改|102|数学|第一学期|期中|70|缓考|", "拒绝|102|语文|第一学期|期中||迟到|分数不是数字：迟到" }));
        fx.ui->clear();
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral(
                "导入完成：新增 2 条、修改 1 条（其中缓考 1 条、作弊 1 条）；0 条不变，1 条被拒绝，没有导入。") });
        QCOMPARE(storedOfTerm(QStringLiteral("第一学期")).mid(4),
            (QStringList { "102 数学 期中 - 缓考", "101 数学 期中 - 作弊", "101 语文 期中 90 -" }));
    }

    // Headers that name no field: the mapping offers the exam's column too, unchosen by default (each
    // row then goes to its term's main exam); once chosen, it is kept like the others.
    void mappingChoosesTheExamColumn()
    {
        addMidterm();
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        const auto click = [&](const char* name) {
            QTest::mouseClick(wizard.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        };
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("txtPaste"))
            ->setPlainText(QStringLiteral("编号\t课程\t考期\t场次\t得分\n101\t数学\t第一学期\t期中\t缺考\n"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        for (int i = 0; i < 4; ++i) // 学号, 科目名称, 学期信息, 分数: the 1st, 2nd, 3rd and 5th columns
            wizard.findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(i))->setCurrentIndex(i < 3 ? i + 1 : 5);
        auto* exam = wizard.findChild<QComboBox*>(QStringLiteral("cboColumnExam"));
        QCOMPARE(exam->currentIndex(), 0);
        click("cmdMappingNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(withExams(*wizard.plan()), QStringList { "change 101 数学 期末 85>缺考" });

        click("cmdPreviewBack");
        exam = wizard.findChild<QComboBox*>(QStringLiteral("cboColumnExam"));
        exam->setCurrentIndex(4);
        click("cmdMappingNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(withExams(*wizard.plan()), QStringList { "new 101 数学 期中 >缺考" });
        click("cmdPreviewBack");
        click("cmdMappingBack");
        click("cmdNext");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(wizard.findChild<QComboBox*>(QStringLiteral("cboColumnExam"))->currentIndex(), 4);
        QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
    }

    void wizardPreviewsMapsAndSavesRefusedRows()
    {
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        // Headers that match no field name: the mapping step.
        wizard.findChild<QPlainTextEdit*>(QStringLiteral("txtPaste"))
            ->setPlainText(QStringLiteral("编号\t课程\t考期\t得分\n101\t数学\t第二学期\t77\n999\t数学\t第二学期\t5\n"));
        wizard.goToNextPage();
        QVERIFY(stepsDone(wizard));
        QVERIFY(!wizard.plan());
        for (int i = 0; i < 4; ++i)
            wizard.findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(i))->setCurrentIndex(i + 1);
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdMappingNext")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
            QStringLiteral("新增 1，修改 0，不变 0，拒绝 1"));
        // The preview as the user reads it: every heading and cell of its grid.
        const QAbstractItemModel* shown = wizard.findChild<QTableView*>(QStringLiteral("gridPreview"))->model();
        QVector<QStringList> cells(1);
        for (int c = 0; c < shown->columnCount(); ++c)
            cells[0] << shown->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < shown->rowCount(); ++r) {
            cells << QStringList();
            for (int c = 0; c < shown->columnCount(); ++c)
                cells.last() << shown->index(r, c).data().toString();
        }
        QCOMPARE(cells,
            (QVector<QStringList> { { "行", "结果", "学号", "科目名称", "学期信息", "考试", "原值", "新值", "原因" },
                { "2", "新增", "101", "数学", "第二学期", "期末", "", "77", "" },
                { "3", "拒绝", "999", "数学", "第二学期", "期末", "", "5", "学号不存在：999" } }));
        QCOMPARE(scoresOf("101"), QStringList { "数学 第一学期 85" }); // nothing yet

        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdSaveRefused")), Qt::LeftButton);
        QCOMPARE(fx.ui->openedDocuments.size(), 1);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.first(), &rows));
        QCOMPARE(rows,
            (QVector<QStringList> {
                { "编号", "课程", "考期", "得分", "原因" }, { "999", "数学", "第二学期", "5", "学号不存在：999" } }));

        fx.ui->clear();
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QVERIFY(stepsDone(wizard));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("导入完成：新增 1 条、修改 0 条；0 条不变，1 条被拒绝，没有导入。") });
        QCOMPARE(scoresOf("101"), (QStringList { "数学 第一学期 85", "数学 第二学期 77" }));
        QVERIFY(!wizard.findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
