#include "ScoreFixture.h"

#include "analysis/ClassComparisonWindow.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "data/SchoolSettings.h"
#include "data/SettingsFile.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/ExamBox.h"
#include "shell/Globals.h"
#include "support/EventLoop.h"
#include "support/LeaversFixture.h"
#include "support/PdfReader.h"
#include "support/XlsxReader.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// A grade of three classes and an empty one (major 高一) beside a class of 高二. The terms'
// IDs run 秋学期 then 春学期, the other way round from their names.
//   秋学期 数学: 一班 80, 90, 缺考 (a row without score); 二班 80, 90; 三班 105; 四班 99
//   秋学期 语文: 一班 70, 60; 二班 75, 65; 三班 95
//   春学期 数学: 一班 95, 95, 70
QStringList gradeRows()
{
    return {
        major("高一"),
        major("高二"),
        schoolClass("一班", "高一"),
        schoolClass("二班", "高一"),
        schoolClass("三班", "高一"),
        schoolClass("空班", "高一"),
        schoolClass("四班", "高二"),
        term("秋学期"),
        term("春学期"),
        subject("数学"),
        subject("语文"),
        student("A1", "甲一", "一班"),
        student("A2", "甲二", "一班"),
        student("A3", "甲三", "一班"),
        student("B1", "乙一", "二班"),
        student("B2", "乙二", "二班"),
        student("C1", "丙一", "三班"),
        student("D1", "丁一", "四班"),
        score("A1", "数学", "秋学期", "80"),
        score("A2", "数学", "秋学期", "90"),
        score("A3", "数学", "秋学期", "NULL"),
        score("B1", "数学", "秋学期", "80"),
        score("B2", "数学", "秋学期", "90"),
        score("C1", "数学", "秋学期", "105"),
        score("D1", "数学", "秋学期", "99"),
        score("A1", "语文", "秋学期", "70"),
        score("A2", "语文", "秋学期", "60"),
        score("B1", "语文", "秋学期", "75"),
        score("B2", "语文", "秋学期", "65"),
        score("C1", "语文", "秋学期", "95"),
        score("A1", "数学", "春学期", "95"),
        score("A2", "数学", "春学期", "95"),
        score("A3", "数学", "春学期", "70"),
    };
}

// 秋学期 gets a 期中 (ID 21) before its 期末 (ID 22, the main exam, which the rows above are
// under, having none), each weighing 50 % in the 总评; 春学期 keeps no exam.
//   秋学期 期中 数学: 一班 A1 60, A2 缺考, A3 作弊; 二班 100, 90; 三班 none
QStringList midtermRows()
{
    return {
        "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (21, '期中', '秋学期', "
        "'期中', 1, '')",
        "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (22, '期末', '秋学期', "
        "'期末', 2, '是')",
        "INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (21, '', 50)",
        "INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (22, '', 50)",
        "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('A1', '数学', '秋学期', 60, 21)",
        "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 成绩标记) VALUES ('A2', '数学', '秋学期', 21, "
        "'缺考')",
        "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 成绩标记) VALUES ('A3', '数学', '秋学期', 21, "
        "'作弊')",
        "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('B1', '数学', '秋学期', 100, 21)",
        "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('B2', '数学', '秋学期', 90, 21)",
    };
}

// A major, class, term, subject and student whose names hold quotes, with one score.
QStringList quotedRows()
{
    return { major("高'三"), schoolClass("五'班", "高'三"), term("秋'季"), subject("It's"),
        student("E'1", "O'Neil", "五'班"), score("E'1", "It's", "秋'季", "88") };
}

// Presses the button with the score table renamed away: one message, the failure in Chinese,
// and the table still shows what it showed. The score table is put back.
void expectFailedReadKeepsTable(TestEnv& env, ScriptedGateway& gw, const CopyableTable* table, QPushButton* button)
{
    const QList<QStringList> shown = table->rows();
    gw.clear();
    env.exec({ QStringLiteral("ALTER TABLE 成绩信息 RENAME TO 成绩信息旧") });
    QTest::mouseClick(button, Qt::LeftButton);
    env.exec({ QStringLiteral("ALTER TABLE 成绩信息旧 RENAME TO 成绩信息") });
    QCOMPARE(gw.messages.size(), 1);
    QVERIFY2(gw.prompts().first().startsWith(QStringLiteral("数据库操作失败")), qPrintable(gw.prompts().first()));
    QCOMPARE(table->rows(), shown);
}

QList<QStringList> barValues(QBarSeries* series)
{
    QList<QStringList> out;
    for (QBarSet* set : series->barSets()) {
        QStringList values = { set->label() };
        for (int i = 0; i < set->count(); ++i)
            values << QString::number(set->at(i), 'g', 4);
        out << values;
    }
    return out;
}

} // namespace

// The class comparison: one row per class with its figures and place by mean, a grouped chart.
class TestComparison : public QObject, public WindowFixture<ClassComparisonWindow>
{
    Q_OBJECT

    void compare(const QString& major, const QString& term, const QString& subject)
    {
        box("专业")->setText(major);
        box("学期信息")->setText(term);
        box("科目名称")->setText(subject);
        QTest::mouseClick(control<QRadioButton>(subject.isEmpty() ? "Option2" : "Option1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("cmdCompare"), Qt::LeftButton);
    }

private slots:
    void init() { start(gradeRows()); }
    void cleanup() { stop(); }

    void oneSubjectPerClass()
    {
        open();
        env->recordStatements();
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QVERIFY(gw->messages.isEmpty());
        // The account's role, the classes, the exams, 作弊计零, the role again, the score rows, the full marks.
        QCOMPARE(env->statements.size(), 7);
        auto* table = control<CopyableTable>("CompareTable");
        QCOMPARE(table->headers(),
            QStringList({ "班级", "人数", "缺考", "平均分", "中位数", "标准差(总体)", "最高分", "最低分",
                "及格率(≥满分60%)", "优秀率(≥满分85%)", "名次" }));
        // Means 85, 105, 85: the tie shares place 2; the empty class has no figures and no place.
        const QList<QStringList> expected = {
            { "一班", "2", "1", "85", "85", "5", "90", "80", "100.00%", "50.00%", "2" },
            { "三班", "1", "0", "105", "105", "0", "105", "105", "100.00%", "100.00%", "1" },
            { "二班", "2", "0", "85", "85", "5", "90", "80", "100.00%", "50.00%", "2" },
            { "空班", "0", "0", "-", "-", "-", "-", "-", "-", "-", "-" },
        };
        QCOMPARE(table->rows(), expected);
        QCOMPARE(barValues(window->chartSeries()), QList<QStringList>({ { "数学", "85", "105", "85", "0" } }));

        // Every class: 四班 of the other major joins.
        compare(QString(), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QCOMPARE(table->rowCount(), 5);
        QVERIFY(table->rows().contains(
            QStringList({ "四班", "1", "0", "99", "99", "0", "99", "99", "100.00%", "100.00%", "2" })));
    }

    // The rates count from the marks the comparison used, and say so: the school's, or the defaults
    // where its settings make no sense.
    void ratesNameTheMarksUsed()
    {
        open();
        WriteIni(QStringLiteral("PassMark"), QStringLiteral("90"));
        WriteIni(QStringLiteral("ExcellentMark"), QStringLiteral("100"));
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        auto* table = control<CopyableTable>("CompareTable");
        QCOMPARE(table->headers().mid(8, 2), QStringList({ "及格率(≥满分90%)", "优秀率(≥满分100%)" }));
        // 一班 80 and 90: one of two reaches 90, none 100.
        QCOMPARE(table->rows().at(0).mid(8, 2), QStringList({ "50.00%", "0.00%" }));

        WriteIni(QStringLiteral("ExcellentMark"), QStringLiteral("八十五"));
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QCOMPARE(table->headers().mid(8, 2), QStringList({ "及格率(≥满分60%，默认值)", "优秀率(≥满分85%，默认值)" }));
        QCOMPARE(table->rows().at(0).mid(8, 2), QStringList({ "100.00%", "50.00%" }));
        QVERIFY(gw->messages.isEmpty()); // told once at start, not at each comparison
    }

    void totalGroupsTheSubjects()
    {
        open();
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QString());
        // Totals 150, 150 and 甲三 缺考; 155, 155; 200.
        const QList<QStringList> rows = control<CopyableTable>("CompareTable")->rows();
        QCOMPARE(rows[0].mid(0, 4), QStringList({ "一班", "2", "1", "150" }));
        QCOMPARE(rows[1].mid(0, 4), QStringList({ "三班", "1", "0", "200" }));
        QCOMPARE(rows[2].mid(0, 4), QStringList({ "二班", "2", "0", "155" }));
        QCOMPARE(rows[0].last(), QStringLiteral("3"));
        QCOMPARE(barValues(window->chartSeries()),
            QList<QStringList>({ { "数学", "85", "105", "85", "0" }, { "语文", "65", "95", "70", "0" } }));
    }

    void messagesExportAndPrint()
    {
        open();
        QTest::mouseClick(control<QPushButton>("cmdPreview"), Qt::LeftButton);
        compare(QString(), QString(), QStringLiteral("数学"));
        compare(QString(), QStringLiteral("秋学期"), QString());
        QTest::mouseClick(control<QRadioButton>("Option1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("cmdCompare"), Qt::LeftButton);
        QCOMPARE(gw->prompts(), QStringList({ "请先对比!", "学期信息必选!", "单科对比必须选择科目!" }));
        QVERIFY(gw->previews.isEmpty());
        gw->clear();

        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QTest::mouseClick(control<QPushButton>("cmdExport"), Qt::LeftButton);
        QCOMPARE(gw->openedDocuments.size(), 1);
        QVector<QStringList> cells;
        QVERIFY(readFirstSheet(gw->openedDocuments[0], &cells));
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells[1].mid(0, 4), QStringList({ "一班", "2", "1", "85" }));

        QTest::mouseClick(control<QPushButton>("cmdPreview"), Qt::LeftButton);
        QCOMPARE(gw->previews.size(), 1);
        QTemporaryDir dir;
        gw->previews[0].printTo(dir.filePath(QStringLiteral("compare.pdf")));
        const QString text = PdfReader::pageTexts(dir.filePath(QStringLiteral("compare.pdf"))).join(u'\n').simplified();
        for (const char* expected : { "班级对比", "专业：高一 学期：秋学期 考试：期末 科目：数学",
                 "班级 人数 缺考 平均分 中位数 标准差(总体) 最高分 最低分 及格率(≥满分60%) 优秀率(≥满分85%) 名次",
                 "三班 1 0 105 105 0 105 105 100.00% 100.00% 1" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // The exam box: the main exam (期末) by default, 期中 and 总评 (50 % each, over the exams sat).
    void figuresFollowTheExam()
    {
        env->exec(midtermRows());
        open();
        auto* exam = control<ExamBox>("考试");
        auto* table = control<CopyableTable>("CompareTable");
        const auto figures = [&] {
            QList<QStringList> out;
            for (const QStringList& row : table->rows())
                if (row[0] != QStringLiteral("空班"))
                    out << row.mid(0, 5) + QStringList { row.last() };
            return out;
        };
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QCOMPARE(exam->currentText(), QStringLiteral("期末"));
        QCOMPARE(figures(),
            QList<QStringList>({ { "一班", "2", "1", "85", "85", "2" }, { "三班", "1", "0", "105", "105", "1" },
                { "二班", "2", "0", "85", "85", "2" } }));

        // 期中: 一班 60 with 缺考 and 作弊 both listed as 缺考; 二班 100 and 90; 三班 sat none.
        exam->setCurrentIndex(exam->findText(QStringLiteral("期中")));
        QTest::mouseClick(control<QPushButton>("cmdCompare"), Qt::LeftButton);
        QCOMPARE(figures(),
            QList<QStringList>({ { "一班", "1", "2", "60", "60", "2" }, { "三班", "0", "没有成绩", "-", "-", "-" },
                { "二班", "2", "0", "95", "95", "1" } }));

        // 总评: A1 (60 + 80) / 2 = 70, A2 90 (absent from the 期中), A3 neither (作弊, then no score):
        // mean 80; B1 (100 + 80) / 2 = 90, B2 90; C1 105 (the 期末 alone).
        exam->setCurrentIndex(exam->findText(QStringLiteral("总评")));
        QTest::mouseClick(control<QPushButton>("cmdCompare"), Qt::LeftButton);
        QCOMPARE(figures(),
            QList<QStringList>({ { "一班", "2", "1", "80", "80", "3" }, { "三班", "1", "0", "105", "105", "1" },
                { "二班", "2", "0", "90", "90", "2" } }));
        QCOMPARE(barValues(window->chartSeries()), QList<QStringList>({ { "数学", "80", "105", "90", "0" } }));
        QVERIFY2(window->printout().headLines.value(0).contains(QStringLiteral("考试：总评")),
            qPrintable(window->printout().headLines.value(0)));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));

        // Without weights there is no 总评 to compare, and the user is told why.
        env->exec({ QStringLiteral("DELETE FROM 考试权重") });
        QTest::mouseClick(control<QPushButton>("cmdCompare"), Qt::LeftButton);
        QCOMPARE(gw->prompts(), QStringList { "学期“秋学期”还没有设置总评权重，无法计算总评。" });
    }

    // Quoted names are compared like any other; a read that fails says so in Chinese and leaves
    // the last comparison shown, and the next one works.
    void quotedNamesThenAFailedRead()
    {
        env->exec(quotedRows());
        open();
        compare(QStringLiteral("高'三"), QStringLiteral("秋'季"), QStringLiteral("It's"));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
        auto* table = control<CopyableTable>("CompareTable");
        const QList<QStringList> shown = table->rows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].mid(0, 4), QStringList({ "五'班", "1", "0", "88" }));

        expectFailedReadKeepsTable(*env, *gw, table, control<QPushButton>("cmdCompare"));
        if (QTest::currentTestFailed())
            return;
        gw->clear();
        compare(QStringLiteral("高一"), QStringLiteral("秋学期"), QStringLiteral("数学"));
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(table->rowCount(), 4);
    }

    void menuOpensTheWindowModally()
    {
        QCOMPARE(modalWindowOf(QStringLiteral("mnuCompare")), QStringLiteral("frmCompare|班级对比"));
        QCOMPARE(modalWindowOf(QStringLiteral("mnuTrend")), QStringLiteral("frmTrend|成绩趋势"));
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }
};

// The trend of a student and the class's mean, term by term.
class TestTrend : public QObject, public WindowFixture<TrendWindow>
{
    Q_OBJECT

    // The class picked as the user does (which narrows the student and subject lists), then the rest.
    void query(const QString& className, const QString& number, const QString& subject)
    {
        if (className.isEmpty())
            box("班级")->setText(className);
        else
            QVERIFY(pick(box("班级"), className));
        box("学号")->setText(number);
        box("科目名称")->setText(subject);
        QTest::mouseClick(control<QRadioButton>(subject.isEmpty() ? "Option2" : "Option1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("cmdQuery"), Qt::LeftButton);
    }
    static QStringList points(QLineSeries* s)
    {
        QStringList out;
        for (const QPointF& p : s->points())
            out << QStringLiteral("%1:%2").arg(p.x()).arg(p.y(), 0, 'g', 4);
        return out;
    }

private slots:
    void init() { start(gradeRows()); }
    void cleanup() { stop(); }

    void termsInTheirOrder()
    {
        open();
        env->recordStatements();
        query(QStringLiteral("一班"), QStringLiteral("A1"), QStringLiteral("数学"));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
        QCOMPARE(box("学号")->items(), QStringList({ "A1", "A2", "A3" }));
        QCOMPARE(box("科目名称")->items(), QStringList({ "数学", "语文" }));
        // The cascade's two lists (the subjects' after the account's role), then the terms in order, the
        // exams, 作弊计零, the account's role and the class's score rows.
        QCOMPARE(env->statements.size(), 8);
        auto* table = control<CopyableTable>("TrendTable");
        QCOMPARE(table->headers(), QStringList({ "学期", "分数", "班级排名", "班级平均分" }));
        // 秋学期 80 of 80, 90, 缺考: rank 2, mean 85; 春学期 95 of 95, 95, 70: rank 1, mean 86.67.
        const QList<QStringList> expected = { { "秋学期", "80", "2", "85" }, { "春学期", "95", "1", "86.67" } };
        QCOMPARE(table->rows(), expected);
        const QList<QLineSeries*> series = window->chartSeries();
        QCOMPARE(series.size(), 2);
        QCOMPARE(points(series[0]), QStringList({ "0:80", "1:95" }));
        QCOMPARE(points(series[1]), QStringList({ "0:85", "1:86.67" }));

        // The user sorts: by the class mean, highest first.
        table->horizontalHeader()->setSortIndicator(3, Qt::DescendingOrder);
        table->sortByColumn(3, Qt::DescendingOrder);
        QCOMPARE(table->rows().first().first(), QStringLiteral("春学期"));
    }

    void totalsAndMissingSubjects()
    {
        open();
        query(QStringLiteral("一班"), QStringLiteral("A3"), QString());
        // 秋学期: 甲三 has neither subject (缺考2科); totals 150, 150. 春学期: only 数学, 70 of 95, 95, 70.
        const QList<QStringList> expected = { { "秋学期", "缺考2科", "-", "150" }, { "春学期", "70", "3", "86.67" } };
        QCOMPARE(control<CopyableTable>("TrendTable")->rows(), expected);

        query(QString(), QString(), QString());
        QCOMPARE(gw->prompts(), QStringList { "成绩趋势必须选择班级!" });
    }

    // A graduate's trend is there once 含已毕业/离校 is ticked; unticked, only those at the school
    // are offered. 901 (毕业) and 902 (转出) were in 一班 in 秋学期, 903 too before moving to 二班.
    void leaversOfferedWhenTicked()
    {
        env->exec(LeaversFixture::statements(QStringLiteral("秋学期"), QStringLiteral("春学期")));
        open();
        auto* choice = control<QCheckBox>("chkWithLeavers");
        QCOMPARE(choice->text(), QStringLiteral("含已毕业/离校"));
        QVERIFY(!choice->isChecked());
        const auto offered = [this] {
            QStringList out = box("学号")->items();
            out.sort();
            return out;
        };
        QVERIFY(!offered().contains(QStringLiteral("901")));
        QVERIFY(offered().contains(QStringLiteral("904")));
        QVERIFY(pick(box("班级"), QStringLiteral("一班")));
        QCOMPARE(offered(), QStringList({ "904", "A1", "A2", "A3" }));
        QTest::mouseClick(choice, Qt::LeftButton);
        QCOMPARE(offered(), QStringList({ "901", "902", "904", "A1", "A2", "A3" }));

        query(QStringLiteral("一班"), QStringLiteral("901"), QStringLiteral("数学"));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
        // 秋学期's 一班: 80, 90, 61, 62, 63, 64 and one absent: 61 is 6th, the mean 420 / 6 = 70.
        const QList<QStringList> rows = control<CopyableTable>("TrendTable")->rows();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first(), QStringList({ "秋学期", "61", "6", "70" }));

        QTest::mouseClick(choice, Qt::LeftButton);
        QCOMPARE(offered(), QStringList({ "904", "A1", "A2", "A3" }));
    }

    // "全部考试": every exam of every term in order, labelled 学期·考试; a mark is never a point,
    // not even 作弊 counted as 0 in the class's mean. "各学期主考试" stays as it was.
    void everyExamOfEveryTerm()
    {
        env->exec(midtermRows());
        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), true);
        open();
        auto* exams = control<QComboBox>("考试");
        QCOMPARE(exams->currentText(), QStringLiteral("各学期主考试"));
        auto* table = control<CopyableTable>("TrendTable");
        query(QStringLiteral("一班"), QStringLiteral("A3"), QStringLiteral("数学"));
        QCOMPARE(table->rows(),
            QList<QStringList>({ { "秋学期", "缺考1科", "-", "85" }, { "春学期", "70", "3", "86.67" } }));

        exams->setCurrentIndex(exams->findText(QStringLiteral("全部考试")));
        query(QStringLiteral("一班"), QStringLiteral("A3"), QStringLiteral("数学"));
        QCOMPARE(table->headers().first(), QStringLiteral("学期·考试"));
        // 期中: A1 60, A2 缺考, A3 作弊 as 0: mean 30; then the 期末 as above; 春学期 has no exam kept.
        QCOMPARE(table->rows(),
            QList<QStringList>({ { "秋学期·期中", "作弊", "-", "30" }, { "秋学期·期末", "缺考1科", "-", "85" },
                { "春学期·期末", "70", "3", "86.67" } }));
        const QList<QLineSeries*> series = window->chartSeries();
        QCOMPARE(points(series[0]), QStringList({ "2:70" }));
        QCOMPARE(points(series[1]), QStringList({ "0:30", "1:85", "2:86.67" }));

        query(QStringLiteral("一班"), QStringLiteral("A1"), QStringLiteral("数学"));
        QCOMPARE(table->rows().first(), QStringList({ "秋学期·期中", "60", "1", "30" }));
        QCOMPARE(points(window->chartSeries()[0]), QStringList({ "0:60", "1:80", "2:95" }));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
    }

    // As the comparison: quoted names, then a read that fails and leaves the last trend shown.
    void quotedNamesThenAFailedRead()
    {
        env->exec(quotedRows());
        open();
        query(QStringLiteral("五'班"), QStringLiteral("E'1"), QStringLiteral("It's"));
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
        auto* table = control<CopyableTable>("TrendTable");
        const QList<QStringList> expected = { { "秋'季", "88", "1", "88" } };
        QCOMPARE(table->rows(), expected);

        expectFailedReadKeepsTable(*env, *gw, table, control<QPushButton>("cmdQuery"));
        QCOMPARE(window->chartSeries().size(), 2);
    }

    // Term names as a school writes them show whole under the chart at the window's designed size,
    // not cut to "2024-2025学..." while the chart has room for them.
    void termNamesShowWholeUnderTheChart_data()
    {
        QTest::addColumn<bool>("everyExam");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("main exams") << false << QStringList { "2024-2025学年第一学期", "2024-2025学年第二学期" };
        // Three points: 秋学期's 期中 and 期末, 春学期's only exam (none kept: its rows are its 期末's).
        QTest::newRow("every exam") << true
                                    << QStringList { "2024-2025学年第一学期·期中", "2024-2025学年第一学期·期末",
                                           "2024-2025学年第二学期·期末" };
    }
    void termNamesShowWholeUnderTheChart()
    {
        QFETCH(bool, everyExam);
        QFETCH(QStringList, labels);
        const QStringList terms = { QStringLiteral("2024-2025学年第一学期"), QStringLiteral("2024-2025学年第二学期") };
        env->exec(midtermRows());
        env->exec({ "update 学期信息 set 学期名称='" + terms[0] + "' where 学期名称='秋学期'",
            "update 学期信息 set 学期名称='" + terms[1] + "' where 学期名称='春学期'",
            "update 成绩信息 set 学期信息='" + terms[0] + "' where 学期信息='秋学期'",
            "update 成绩信息 set 学期信息='" + terms[1] + "' where 学期信息='春学期'",
            "update 考试信息 set 学期信息='" + terms[0] + "' where 学期信息='秋学期'" });
        open();
        if (everyExam)
            control<QComboBox>("考试")->setCurrentIndex(1);
        query(QStringLiteral("一班"), QStringLiteral("A1"), QStringLiteral("数学"));
        auto* view = control<QChartView>("TrendChart");
        QApplication::processEvents();
        QStringList shown;
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && text->toPlainText().startsWith(QStringLiteral("2024-2025")))
                shown << text->toPlainText().remove(u'\n').remove(QChar::LineSeparator);
        shown.sort();
        QCOMPARE(shown, labels);
    }

    // A second query leaves none of the first one's point labels on the chart: it shows what a
    // window that ran only the second query shows.
    void secondQueryLeavesNoLabelsBehind()
    {
        const auto chartOnScreen = [&] {
            waitUntilIdle(); // the repaint the query asked for
            const QWidget* view = control<QChartView>("TrendChart");
            return window->screen()
                ->grabWindow(window->winId(), view->x(), view->y(), view->width(), view->height())
                .toImage();
        };
        open();
        query(QStringLiteral("一班"), QStringLiteral("A1"), QString()); // totals 150 and 95
        chartOnScreen();
        query(QStringLiteral("一班"), QStringLiteral("A1"), QStringLiteral("数学"));
        const QImage afterTwo = chartOnScreen();
        open();
        query(QStringLiteral("一班"), QStringLiteral("A1"), QStringLiteral("数学"));
        const QImage afterOne = chartOnScreen();
        QVERIFY(!afterOne.isNull());
        QVERIFY(afterTwo == afterOne);
    }
};

// The statements of the figures, rankings, comparison, trend and cards do not grow with the class:
// a class of 40 students with 12 subjects in two terms, beside a second class of the grade.
class TestStatementCounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedGateway> gw;
    std::unique_ptr<TestEnv> env;

    template <typename Window> std::unique_ptr<Window> shown()
    {
        auto w = std::make_unique<Window>();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the window was not exposed");
        return w;
    }
    static void select(QWidget* w, const char* name, const QString& text)
    {
        w->findChild<DataCombo*>(QString::fromUtf8(name))->setText(text);
    }
    static void press(QWidget* w, const char* name)
    {
        QTest::mouseClick(w->findChild<QAbstractButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }

private slots:
    void init()
    {
        gw = std::make_unique<ScriptedGateway>();
        env = std::make_unique<TestEnv>();
        env->prepare();
        QStringList rows = { major("高一"), schoolClass("一班", "高一"), schoolClass("二班", "高一"), term("秋学期"),
            term("春学期") };
        for (int s = 0; s < 12; ++s)
            rows << subject(QStringLiteral("科目%1").arg(s));
        for (int n = 0; n < 80; ++n) {
            const QString number = QStringLiteral("S%1").arg(n, 3, 10, QChar(u'0'));
            rows << student(number, QStringLiteral("学生%1").arg(n), n < 40 ? "一班" : "二班");
            for (int s = 0; s < 12; ++s)
                for (const char* t : { "秋学期", "春学期" })
                    rows << score(number, QStringLiteral("科目%1").arg(s), t, QString::number(40 + (n * 7 + s) % 61));
        }
        gCurrentDb->BeginTrans();
        env->exec(rows);
        gCurrentDb->CommitTrans();
    }
    void cleanup()
    {
        env.reset();
        gw.reset();
    }

    void fewStatementsWhateverTheSize()
    {
        auto stats = shown<StatisticsWindow>();
        select(stats.get(), "班级", QStringLiteral("一班"));
        select(stats.get(), "学期信息", QStringLiteral("秋学期"));
        press(stats.get(), "Option2");
        env->recordStatements();
        press(stats.get(), "Command2");
        QCOMPARE(stats->findChild<QTreeWidget*>(QStringLiteral("TotalRanking"))->topLevelItemCount(), 40);
        // The term's exams for the exam box (the term was typed); the exams, 作弊计零, the account's role, the
        // grade's rows, full marks, the level schemes with their levels and subjects.
        QCOMPARE(env->statements.size(), 9);
        env->recordStatements();
        press(stats.get(), "cmdCards");
        QCOMPARE(gw->previews.size(), 1);
        // 40 cards from one read of the grade (with the exams, 作弊计零 and the account's role), the school's
        // settings of what cards show, and the subjects' order
        QCOMPARE(env->statements.size(), 6);
        stats.reset();

        auto compare = shown<ClassComparisonWindow>();
        select(compare.get(), "专业", QStringLiteral("高一"));
        select(compare.get(), "学期信息", QStringLiteral("秋学期"));
        press(compare.get(), "Option2");
        env->recordStatements();
        press(compare.get(), "cmdCompare");
        QCOMPARE(compare->findChild<CopyableTable*>(QStringLiteral("CompareTable"))->rowCount(), 2);
        QCOMPARE(env->statements.size(), 7); // with the account's role before the classes and before the rows
        compare.reset();

        auto trend = shown<TrendWindow>();
        select(trend.get(), "班级", QStringLiteral("一班"));
        select(trend.get(), "学号", QStringLiteral("S007"));
        press(trend.get(), "Option2");
        env->recordStatements();
        press(trend.get(), "cmdQuery");
        QCOMPARE(trend->findChild<CopyableTable*>(QStringLiteral("TrendTable"))->rowCount(), 2);
        QCOMPARE(env->statements.size(), 5); // with the account's role
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestComparison comparison;
    TestTrend trend;
    TestStatementCounts counts;
    return QTest::qExec(&comparison, argc, argv) | QTest::qExec(&trend, argc, argv) | QTest::qExec(&counts, argc, argv);
}

#include "tst_comparison.moc"
