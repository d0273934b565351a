#include "ScoreFixture.h"
#include "TermExamsFixture.h"

#include "data/ClassHistory.h"
#include "data/SettingsFile.h"
#include "data/SubjectOrder.h"
#include "shell/Globals.h"
#include "support/LayoutChecks.h"
#include "support/LeaversFixture.h"

#include "analysis/ReportListView.h"
#include "analysis/ScoreQueryWindow.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "support/DesignedPixels.h"
#include "support/PdfReader.h"
#include "support/TestAccounts.h"
#include "support/XlsxReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace fixture;

// The score query window: the student query, the class cascade, the class score sheet
// with its column-header sort, and the export of whichever result shows.
class TestScoreQuery : public QObject, public WindowFixture<ScoreQueryWindow>
{
    Q_OBJECT

    ReportListView* sheet() { return control<ReportListView>("ListView1"); }
    QTableView* grid() { return control<QTableView>("DG"); }
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

    void runSheet(const QString& className, const QString& term)
    {
        box("班级")->setText(className);
        box("Text4")->setText(term);
        click("Command2");
    }

    static QStringList gridHeaders(const QTableView* view)
    {
        QStringList out;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            out << view->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    static QStringList gridColumn(const QTableView* view, int c)
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, c).data().toString();
        return out;
    }

private slots:
    void init()
    {
        start(schoolRows()
            + QStringList {
                major("美术"),
                // two students sharing a number
                student("004", "赵六", "计算机1班"),
                student("004", "钱七", "计算机1班"),
                score("001", "数学", "2023上", "85.5"),
                score("001", "语文", "2023上", "84.5"),
                score("001", "A|B", "2023上", "50"),
                score("001", "A", "2023上", "77"),
                // two score rows for one triple: the first one found counts
                score("002", "数学", "2023上", "90"),
                score("002", "数学", "2023上", "60"),
                score("002", "语文", "2023上", "NULL"),
                score("004", "数学", "2023上", "70"),
                score("003", "数学", "2023下", "100"),
                score("005", "数学", "2023上", "99"),
            });
    }
    void cleanup() { stop(); }

    void layoutAndTabOrder()
    {
        ScoreQueryWindow* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("查询分析"));
        // The designed 6210 twips, the row of the exam and 显示 boxes and that of "含已毕业/离校".
        QCOMPARE(w->size(), QSize(designedPx(9060), designedPx(6750)));
        const QString wrong = misplaced(w,
            {
                { "Label2", 120, 240, 0, 0 }, // designed at the window's edge: moved in to the margin
                { "Text2", 1440, 120, 1575, 300 },
                { "Label4", 3480, 240, 0, 0 },
                { "Text4", 4440, 120, 1935, 300 },
                { "Command1", 6480, 120, 1230, 360 },
                { "cmdPrint", 7800, 120, 990, 360 },
                { "Label3", 240, 600, 0, 0 },
                { "专业", 1440, 480, 1575, 300 },
                { "Label1", 3120, 600, 0, 0 },
                { "班级", 4440, 600, 1935, 300 },
                { "Command2", 6480, 600, 1230, 360 },
                { "Label5", 240, 1110, 0, 0 },
                { "考试", 1440, 1050, 1575, 300 },
                { "Label6", 3120, 1110, 0, 0 },
                { "显示", 4440, 1050, 1935, 300 },
                { "chkWithLeavers", 1440, 1440, 1935, 255 },
                { "DG", 240, 1740, 8415, 4695 },
                { "ListView1", 240, 1740, 8655, 4935 },
            });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("所属专业(*)"));
        QCOMPARE(control<QPushButton>("Command2")->text(), QStringLiteral("全部成绩查询"));
        QCOMPARE(box("Text2")->DataSource(),
            QStringLiteral("Select 学号 from 学生信息 where ") + ClassHistory::hasNotLeft(QStringLiteral("学号")));
        QCOMPARE(box("班级")->items(), QStringList({ "计算机1班", "计算机2班", "数学1班" }));

        // At opening both results are visible, the empty sheet without columns in front.
        QVERIFY(sheet()->isVisible() && grid()->isVisible());
        QCOMPARE(sheet()->columnCount(), 0);
        const QObjectList children = w->children();
        QVERIFY(children.indexOf(sheet()) > children.indexOf(grid()));

        // Tab walks the controls in their designed order, starting in the term box.
        const QStringList order = { "Text4", "Text2", "chkWithLeavers", "Command1", "DG", "cmdPrint", "专业", "班级",
            "考试", "显示", "Command2", "ListView1", "cmdPreview" };
        auto owner = [&](QWidget* focus) {
            for (QWidget* x = focus; x && x != w; x = x->parentWidget())
                if (order.contains(x->objectName()))
                    return x->objectName();
            return QString();
        };
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box("Text4")->setFocus();
        QStringList visited = { owner(QApplication::focusWidget()) };
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << owner(QApplication::focusWidget());
        }
        QCOMPARE(visited, order);
        QVERIFY(gw->messages.isEmpty());
    }

    void studentQuery()
    {
        open();
        env->recordStatements();
        box("Text2")->setText(QStringLiteral("001"));
        click("Command1"); // no term: only the sheet is hidden
        QVERIFY(sheet()->isHidden());
        QVERIFY(env->statements.isEmpty());
        QCOMPARE(grid()->model()->columnCount(), 0);

        box("Text4")->setText(QStringLiteral("2023上"));
        click("Command1");
        // The exams, the account's role, then the student's scores of the term's main exam (the
        // fixture's rows have no exam and no exam is kept for the term: they are its main exam's).
        QCOMPARE(env->statements.size(), 3);
        QCOMPARE(env->statements[1], roleRead());
        QCOMPARE(env->statements[2],
            QStringLiteral("select ID, 学号, 科目名称, 学期信息, 分数 from [成绩信息] c where 学号='001' and "
                           "学期信息='2023上' and (c.考试编号 IS NULL) and ")
                + ClassHistory::hasNotLeft(QStringLiteral("c.学号")));
        QCOMPARE(gridHeaders(grid()), QStringList({ "ID", "学号", "科目名称", "学期信息", "分数" }));
        QCOMPARE(gridColumn(grid(), 2), QStringList({ "数学", "语文", "A|B", "A" }));
        QCOMPARE(gridColumn(grid(), 4), QStringList({ "85.5", "84.5", "50", "77" }));
        QVERIFY(grid()->editTriggers() == QAbstractItemView::NoEditTriggers);

        box("Text2")->setText(QStringLiteral("003"));
        click("Command1"); // no scores in that term: the headers alone
        QCOMPARE(gridHeaders(grid()).size(), 5);
        QCOMPARE(grid()->model()->rowCount(), 0);
        box("Text4")->setText(QStringLiteral("2023下"));
        click("Command1");
        QCOMPARE(gridColumn(grid(), 4), QStringList { "100" });

        // The sheet comes back in front for a class query, and the grid keeps its result.
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        QVERIFY(!sheet()->isHidden());
        QCOMPARE(gridColumn(grid(), 4), QStringList { "100" });
    }

    // The 学号 box offers and the student query finds the students who have left and their scores only
    // with "含已毕业/离校" ticked; the class's sheet of a term shows whoever was in the class then, so
    // that a past term's sheet stays as it was.
    void leaversOnlyWhenTicked()
    {
        env->exec(LeaversFixture::statements(QStringLiteral("2023上"), QStringLiteral("2023下")));
        open();
        auto* choice = control<QCheckBox>("chkWithLeavers");
        QCOMPARE(choice->text(), QStringLiteral("含已毕业/离校"));
        QVERIFY(!choice->isChecked());
        const auto offered = [this] {
            QStringList out = box("Text2")->items();
            out.sort();
            return out;
        };
        const QStringList atSchool = { "001", "002", "003", "004", "004", "005", "903", "904" };
        QCOMPARE(offered(), atSchool);
        box("Text4")->setText(QStringLiteral("2023上"));
        const auto queried = [this](const QString& number) {
            box("Text2")->setText(number);
            click("Command1");
            return gridColumn(grid(), 4);
        };
        QCOMPARE(queried(QStringLiteral("901")), QStringList {});
        QCOMPARE(queried(QStringLiteral("904")), QStringList { "64" });

        QTest::mouseClick(choice, Qt::LeftButton);
        QStringList everyone = atSchool + LeaversFixture::leftNumbers;
        everyone.sort();
        QCOMPARE(offered(), everyone);
        QCOMPARE(queried(QStringLiteral("901")), QStringList { "61" });
        QCOMPARE(queried(QStringLiteral("902")), QStringList { "62" });
        QCOMPARE(queried(QStringLiteral("903")), QStringList { "63" });

        QTest::mouseClick(choice, Qt::LeftButton);
        QCOMPARE(offered(), atSchool);
        QCOMPARE(queried(QStringLiteral("902")), QStringList {});
        runSheet(QStringLiteral("一班"), QStringLiteral("2023上"));
        QCOMPARE(column(sheet(), 0), QStringList({ "901", "902", "903", "904" }));
        QVERIFY(gw->messages.isEmpty());
    }

    void majorCascadeNarrowsClassList()
    {
        open();
        env->recordStatements();
        box("班级")->setText(QStringLiteral("数学1班"));
        QVERIFY(pick(box("专业"), QStringLiteral("计算机")));
        QCOMPARE(env->statements, QStringList({ roleRead(), "Select 班级名称 from 班级信息 where 所属专业='计算机'" }));
        QCOMPARE(box("班级")->DataSource(), QStringLiteral(" Select 班级名称 from 班级信息 where 所属专业='计算机'"));
        QCOMPARE(box("班级")->items(), QStringList({ "计算机1班", "计算机2班" }));
        QCOMPARE(box("班级")->Text(), QString());
        QVERIFY(pick(box("专业"), QStringLiteral("美术")));
        QVERIFY(box("班级")->items().isEmpty());
        QVERIFY(gw->messages.isEmpty());
    }

    void classSheetFollowsThePerCellLookups()
    {
        open();
        env->recordStatements();
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        // "A|B" is one subject and one column, beside the subject "A".
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "A", "A|B", "数学", "语文", "总分" }));
        const QList<QStringList> expected = {
            { "001", "张三", "77", "50", "85.5", "84.5", "297" }, // scores as stored, their exact sum
            { "002", "李四", "", "", "90", "", "90" }, // the first of two rows; no score stays blank
            { "004", "赵六", "", "", "70", "", "70" }, // a shared number: two rows
            { "004", "钱七", "", "", "70", "", "70" },
        };
        QCOMPARE(rows(sheet()), expected);
        QCOMPARE(cutColumns(sheet()).join(u"; "), QString());
        QVERIFY(sheet()->FullRowSelect() && sheet()->GridLines());
        QVERIFY(sheet()->editTriggers() == QAbstractItemView::NoEditTriggers);

        // The exams, the account's role, one statement for the whole sheet, whatever the class size (as
        // sent: trimmed, "dbo." dropped; the term keeps no exam, so its rows without one are its main
        // exam's), and one for the school's order of the subjects.
        QCOMPARE(env->statements,
            QStringList({ QStringLiteral("SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM "
                                         "考试信息 ORDER BY ID"),
                roleRead(),
                QStringLiteral("SELECT 学号, 姓名, 科目名称, 分数, 成绩标记, 考试编号 From viw成绩 c WHERE (%1 "
                               "and 学期信息='2023上') and (c.考试编号 IS NULL)")
                    .arg(ClassHistory::inClassesInTerm(QStringLiteral("c.学号"), QStringLiteral("c.所属班级"),
                        QStringLiteral("2023上"), ClassHistory::Classes::one(QStringLiteral("计算机1班")))),
                QStringLiteral("SELECT k.科目名称 FROM 科目信息 k LEFT JOIN 科目顺序 o ON o.科目名称 = k.科目名称 "
                               "ORDER BY CASE WHEN o.顺序 IS NULL THEN 1 ELSE 0 END, o.顺序, k.ID") }));

        // Every call rebuilds from nothing; a class and term without scores keeps three columns.
        runSheet(QStringLiteral("计算机2班"), QStringLiteral("2023下"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "总分" }));
        QCOMPARE(sheet()->topLevelItemCount(), 0);

        // Without a class nothing happens.
        env->statements.clear();
        runSheet(QString(), QStringLiteral("2023上"));
        QVERIFY(env->statements.isEmpty());
        QCOMPARE(headers(sheet()).size(), 3);
        QVERIFY(gw->messages.isEmpty());
    }

    // A student's scores of one exam in the described columns; for 总评 every exam's row of the term,
    // each with its exam and mark (TermExamsFixture.h: 丙 has 数学 100 and 作弊, 语文 60 and 61).
    void studentQueryOfTheExams()
    {
        env->exec(termexams::rows() + QStringList { schoolClass("一班", "计算机"), term("T1") });
        open();
        box("Text2")->setText(QStringLiteral("S3"));
        box("Text4")->setText(QStringLiteral("T1"));
        auto* exam = control<ExamBox>("考试");
        exam->setCurrentIndex(exam->findText(QStringLiteral("期中")));
        click("Command1");
        QCOMPARE(gridHeaders(grid()), QStringList({ "ID", "学号", "科目名称", "学期信息", "分数" }));
        QCOMPARE(gridColumn(grid(), 4), QStringList({ "100", "60" }));
        exam->setCurrentIndex(exam->findText(QStringLiteral("总评")));
        click("Command1");
        QCOMPARE(
            gridHeaders(grid()), QStringList({ "ID", "学号", "科目名称", "学期信息", "分数", "考试", "成绩标记" }));
        QCOMPARE(gridColumn(grid(), 2), QStringList({ "数学", "数学", "语文", "语文" }));
        QCOMPARE(gridColumn(grid(), 4), QStringList({ "100", "", "60", "61" }));
        QCOMPARE(gridColumn(grid(), 5), QStringList({ "期中", "期末", "期中", "期末" }));
        QCOMPARE(gridColumn(grid(), 6), QStringList({ "", "作弊", "", "" }));
        QVERIFY(gw->messages.isEmpty());
    }

    // The sheet of a term's exams (TermExamsFixture.h): the main exam 期末 chosen with the term, 期中
    // and 总评; each cell the score, a mark's word, or the score's level (数学 of 150, 语文 of 100); the
    // export and the preview take what shows and name the exam.
    void sheetOfEachExamWithItsLevels()
    {
        env->exec(termexams::rows() + QStringList { schoolClass("一班", "计算机"), term("T1") });
        open();
        auto* exam = control<ExamBox>("考试");
        auto* shown = control<QComboBox>("显示");
        box("Text4")->setText(QStringLiteral("T1"));
        QCOMPARE(exam->count(), 3);
        QCOMPARE(QStringList({ exam->itemText(0), exam->itemText(1), exam->itemText(2) }),
            QStringList({ "期中", "期末", "总评" }));
        QCOMPARE(exam->currentText(), QStringLiteral("期末"));
        QCOMPARE(shown->currentText(), QStringLiteral("分数"));
        runSheet(QStringLiteral("一班"), QStringLiteral("T1"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "数学", "语文", "总分" }));
        QCOMPARE(rows(sheet()),
            QList<QStringList>({ { "S1", "甲", "135", "90", "225" }, { "S2", "乙", "90", "免考", "90" },
                { "S3", "丙", "作弊", "61", "61" }, { "S4", "丁", "89.5", "缺考", "89.5" } }));

        // Levels at once: 135 of 150 is exactly 90 % (优秀), 90 exactly 60 % (及格), 89.5 below it
        // (不及格); a total against the full marks of the subjects it sums: 225 of 250 is 90 %, 90 of
        // 150 (免考 not expected) 60 %, 61 of 100, 89.5 of 150 59.67 %.
        shown->setCurrentIndex(1);
        const QList<QStringList> levels
            = { { "S1", "甲", "优秀", "优秀", "优秀" }, { "S2", "乙", "及格", "免考", "及格" },
                  { "S3", "丙", "作弊", "及格", "及格" }, { "S4", "丁", "不及格", "缺考", "不及格" } };
        QCOMPARE(rows(sheet()), levels);
        click("cmdPrint");
        QCOMPARE(gw->openedDocuments.size(), 1);
        QVector<QStringList> cells;
        QVERIFY(readFirstSheet(gw->openedDocuments[0], &cells));
        QCOMPARE(cells.mid(1), QVector<QStringList>(levels.cbegin(), levels.cend()));
        QVERIFY2(QFileInfo(gw->openedDocuments[0]).fileName().startsWith(QStringLiteral("一班-T1-期末-")),
            qPrintable(gw->openedDocuments[0]));

        // 期中 with both: 120 of 150 and 80 of 100 are 80 % (良好), 134.5 of 150 89.67 %, 100 66.67 %;
        // totals 200 of 250 80 %, 70 of 100, 160 of 250 64 %, 134.5 of 150.
        exam->setCurrentIndex(0);
        shown->setCurrentIndex(2);
        env->recordStatements();
        click("Command2");
        // The exams, the rows, the subjects' order, the level schemes (schemes, levels, subjects'
        // schemes) and the full marks, whatever the class size (and the account's role).
        QCOMPARE(env->statements.size(), 8);
        QCOMPARE(rows(sheet()),
            QList<QStringList>({ { "S1", "甲", "120 良好", "80 良好", "200 良好" },
                { "S2", "乙", "缺考", "70 中等", "70 中等" }, { "S3", "丙", "100 及格", "60 及格", "160 及格" },
                { "S4", "丁", "134.5 良好", "缺考", "134.5 良好" } }));

        // 总评, 期中 40 % and 期末 60 % of the exams sat (worked out in TermExamsFixture's suite).
        exam->setCurrentIndex(2);
        shown->setCurrentIndex(0);
        click("Command2");
        QCOMPARE(rows(sheet()),
            QList<QStringList>({ { "S1", "甲", "129", "86", "215" }, { "S2", "乙", "90", "70", "160" },
                { "S3", "丙", "100", "60.6", "160.6" }, { "S4", "丁", "107.5", "缺考", "107.5" } }));
        click("cmdPreview");
        QCOMPARE(gw->previews.size(), 1);
        QTemporaryDir dir;
        gw->previews[0].printTo(dir.filePath(QStringLiteral("overall.pdf")));
        const QString page = PdfReader::pageTexts(dir.filePath(QStringLiteral("overall.pdf"))).value(0).simplified();
        QVERIFY2(page.contains(QStringLiteral("班级：一班 学期：T1 考试：总评")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("S3 丙 100 60.6 160.6")), qPrintable(page));
        QCOMPARE(gw->prompts(), QStringList { "是否打印?" }); // the export's question alone

        // Without weights the 总评 has no score, and the user is told why.
        env->exec({ QStringLiteral("DELETE FROM 考试权重") });
        gw->clear();
        click("Command2");
        QCOMPARE(gw->prompts(), QStringList { "学期“T1”还没有设置总评权重，无法计算总评。" });
        QCOMPARE(rows(sheet()).first(), QStringList({ "S1", "甲", "", "", "" }));
    }

    // The class and term of the last sheet or query are offered when the window opens next.
    void opensOnTheLastClassAndTerm()
    {
        open();
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        open();
        QCOMPARE(box("班级")->Text(), QStringLiteral("计算机1班"));
        QCOMPARE(box("Text4")->Text(), QStringLiteral("2023上"));
        box("Text2")->setText(QStringLiteral("003"));
        box("Text4")->setText(QStringLiteral("2023下"));
        click("Command1");
        open();
        QCOMPARE(box("Text4")->Text(), QStringLiteral("2023下"));
        QCOMPARE(box("班级")->Text(), QStringLiteral("计算机1班"));
    }

    // The sheet's subject columns in the school's order (as added, then as placed); subjects of
    // scores that 科目信息 does not hold follow.
    void sheetColumnsInTheSchoolsOrder()
    {
        env->exec({ subject("语文"), subject("数学") });
        open();
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "语文", "数学", "A", "A|B", "总分" }));
        SubjectOrder::store(gCurrentDb.get(), { QStringLiteral("数学") });
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "数学", "语文", "A", "A|B", "总分" }));
        QCOMPARE(rows(sheet()).first(), QStringList({ "001", "张三", "85.5", "84.5", "77", "50", "297" }));
    }

    // Scores stored before entry was limited: whole numbers beyond 16 bits as they are, an infinity
    // as itself, and a total that cannot be computed says so.
    void sheetShowsStoredScoresAsTheyAre_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("total");
        QTest::newRow("above 32767") << "40000"
                                     << "40000"
                                     << "40077";
        QTest::newRow("at the entry limit") << "-1000000"
                                            << "-1000000"
                                            << "-999923";
        QTest::newRow("sixteen digits") << "9000000000000000"
                                        << "9000000000000000"
                                        << "9000000000000077";
        QTest::newRow("infinity") << "9e999"
                                  << "inf"
                                  << "无法计算";
        QTest::newRow("minus infinity") << "-9e999"
                                        << "-inf"
                                        << "无法计算";
    }

    void sheetShowsStoredScoresAsTheyAre()
    {
        QFETCH(QString, stored);
        QFETCH(QString, cell);
        QFETCH(QString, total);
        env->exec({ student("030", "孙八", "数学1班"), score("030", "化学", "2023下", "77"),
            score("030", "物理", "2023下", stored) });
        open();
        runSheet(QStringLiteral("数学1班"), QStringLiteral("2023下"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "化学", "物理", "总分" }));
        QCOMPARE(rows(sheet()), QList<QStringList>({ { "030", "孙八", "77", cell, total } }));
    }

    // Eight-digit student numbers and long term names show whole in the sheet and in the grid.
    void wholeNumbersAndTermNames()
    {
        const QString longTerm = QStringLiteral("2024-2025学年第一学期");
        env->exec(
            { term(longTerm), student("24201001", "欧阳明远", "数学1班"), student("24201002", "司马青", "数学1班"),
                score("24201001", "高等数学", longTerm, "100"), score("24201002", "高等数学", longTerm, "43") });
        open();
        runSheet(QStringLiteral("数学1班"), longTerm);
        QCOMPARE(column(sheet(), 0), QStringList({ "24201001", "24201002" }));
        QTRY_COMPARE(cutColumns(sheet()).join(u"; "), QString());

        box("Text2")->setText(QStringLiteral("24201001"));
        click("Command1");
        QCOMPARE(gridColumn(grid(), 3), QStringList { longTerm });
        QCOMPARE(cutColumns(grid()).join(u"; "), QString());
    }

    void sheetSortsByHeaderWithMarks()
    {
        env->exec({ student("006", "周九", "数学1班"), student("007", "吴十", "数学1班"),
            student("008", "郑一", "数学1班"), score("006", "物理", "2023上", "100"),
            score("007", "物理", "2023上", "59"), score("008", "物理", "2023上", "90") });
        open();
        runSheet(QStringLiteral("数学1班"), QStringLiteral("2023上"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "物理", "总分" }));
        QVERIFY(!sheet()->Sorted());

        clickHeader(sheet(), 2); // descending, sorted mode on
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "物理▼", "总分" }));
        QCOMPARE(column(sheet(), 2), QStringList({ "100", "90", "59" })); // numbers by value
        QVERIFY(sheet()->Sorted());

        clickHeader(sheet(), 2); // ascending, sorted mode off
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "物理▲", "总分" }));
        QCOMPARE(column(sheet(), 2), QStringList({ "59", "90", "100" }));
        QVERIFY(!sheet()->Sorted());

        clickHeader(sheet(), 0); // another column: its mark alone, descending again
        QCOMPARE(headers(sheet()), QStringList({ "学号▼", "姓名", "物理", "总分" }));
        QCOMPARE(column(sheet(), 0), QStringList({ "008", "007", "006" }));
        clickHeader(sheet(), 3); // a click on any column while sorted sorts that column ascending
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "物理", "总分▲" }));
        QCOMPARE(column(sheet(), 3), QStringList({ "59", "90", "100" }));
        QVERIFY(!sheet()->Sorted());

        // A rebuild drops the marks but keeps the sort settings: sorted by 学号 descending.
        clickHeader(sheet(), 0);
        runSheet(QStringLiteral("数学1班"), QStringLiteral("2023上"));
        QCOMPARE(headers(sheet()), QStringList({ "学号", "姓名", "物理", "总分" }));
        QVERIFY(sheet()->Sorted());
        QCOMPARE(sheet()->SortKey(), 0);
        QCOMPARE(sheet()->SortOrder(), int(ReportListView::Descending));
        const QList<QStringList> expected
            = { { "008", "郑一", "90", "90" }, { "007", "吴十", "59", "59" }, { "006", "周九", "100", "100" } };
        QCOMPARE(rows(sheet()), expected);
    }

    void exportFollowsWhatShows()
    {
        open();
        // Before any query the empty sheet goes out: a workbook without rows.
        click("cmdPrint");
        QCOMPARE(gw->prompts(), QStringList { "是否打印?" });
        QCOMPARE(gw->messages[0].style, 36);
        QCOMPARE(gw->openedDocuments.size(), 1);
        QVector<QStringList> cells;
        QVERIFY(readFirstSheet(gw->openedDocuments[0], &cells));
        QVERIFY(cells.isEmpty());

        // No: nothing is written.
        gw->answerMessages({ 7 });
        click("cmdPrint");
        QCOMPARE(gw->openedDocuments.size(), 1);

        // The sheet as shown, sort mark included.
        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        clickHeader(sheet(), 4);
        click("cmdPrint");
        QCOMPARE(gw->openedDocuments.size(), 2);
        QVERIFY(readFirstSheet(gw->openedDocuments[1], &cells));
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells[0], QStringList({ "学号", "姓名", "A", "A|B", "数学▼", "语文", "总分" }));
        QCOMPARE(cells[1], QStringList({ "002", "李四", "", "", "90", "", "90" }));
        // Named after the class, term and exam, and later the student and term, with the day.
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(QFileInfo(gw->openedDocuments[1])
                    .fileName()
                    .startsWith("计算机1班-2023上-期末-" + day)); // " (2)" beside another

        // With the sheet hidden, the grid's result set.
        box("Text2")->setText(QStringLiteral("002"));
        click("Command1");
        click("cmdPrint");
        QCOMPARE(gw->openedDocuments.size(), 3);
        QVERIFY(readFirstSheet(gw->openedDocuments[2], &cells));
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[0], QStringList({ "ID", "学号", "科目名称", "学期信息", "分数" }));
        QCOMPARE(cells[1].mid(1), QStringList({ "002", "数学", "2023上", "90" }));
        QVERIFY(QFileInfo(gw->openedDocuments[2]).fileName().startsWith("002-2023上-" + day));
    }

    // The preview prints what shows: the sheet as sorted, or the grid's rows.
    void previewPrintsWhatShows()
    {
        open();
        click("cmdPreview");
        QCOMPARE(gw->prompts(), QStringList { "请先查询成绩!" });
        QVERIFY(gw->previews.isEmpty());

        runSheet(QStringLiteral("计算机1班"), QStringLiteral("2023上"));
        clickHeader(sheet(), 4);
        click("cmdPreview");
        QCOMPARE(gw->previews.size(), 1);
        QTemporaryDir dir;
        gw->previews[0].printTo(dir.filePath(QStringLiteral("sheet.pdf")));
        const QStringList lines = PdfReader::pageTexts(dir.filePath(QStringLiteral("sheet.pdf"))).value(0).split(u'\n');
        QStringList squeezed;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                squeezed << line.simplified();
        QCOMPARE(squeezed.mid(0, 4),
            QStringList({ "班级成绩单", "班级：计算机1班 学期：2023上 考试：期末", "学号 姓名 A A|B 数学▼ 语文 总分",
                "002 李四 90 90" }));

        box("Text2")->setText(QStringLiteral("002"));
        click("Command1");
        click("cmdPreview");
        QCOMPARE(gw->previews.size(), 2);
        QCOMPARE(gw->previews[1].title, QStringLiteral("学生成绩"));
        gw->previews[1].printTo(dir.filePath(QStringLiteral("grid.pdf")));
        const QString grid = PdfReader::pageTexts(dir.filePath(QStringLiteral("grid.pdf"))).value(0).simplified();
        QVERIFY2(grid.contains(QStringLiteral("学号：002 学期：2023上")), qPrintable(grid));
        QVERIFY(grid.contains(QStringLiteral("ID 学号 科目名称 学期信息 分数")));
        QVERIFY(grid.contains(QStringLiteral("002 数学 2023上 90")));
    }

    void menuOpensTheWindowModally()
    {
        QCOMPARE(modalWindowOf(QStringLiteral("mnuSystemmaintenance")), QStringLiteral("frmFind|查询分析"));
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }
};

QTEST_MAIN(TestScoreQuery)
#include "tst_scorequery.moc"
