#include "ScoreFixture.h"

#include "analysis/MultiLineTextBox.h"
#include "analysis/ReportListView.h"
#include "analysis/StatisticsWindow.h"
#include "data/SchoolSettings.h"
#include "data/SubjectOrder.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ExamWeightsDialog.h"
#include "shell/Globals.h"
#include "support/PdfReader.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace fixture;

namespace {

QString exam(int id, const QString& name, const QString& kind, int order, bool main)
{
    return QStringLiteral("INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (%1, %2, "
                          "'T', %3, %4, %5)")
        .arg(id)
        .arg(SqlText(name), SqlText(kind))
        .arg(order)
        .arg(main ? QStringLiteral("'是'") : QStringLiteral("''"));
}

// A cell of exam 1 (期中) or 2 (期末): a number, or a mark's word.
QString cell(const QString& number, const QString& subject, int examId, const QString& value)
{
    const bool isMark = !value.isEmpty() && !value[0].isDigit();
    return QStringLiteral(
        "INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数,考试编号,成绩标记) VALUES (%1,%2,'T',%3,%4,%5)")
        .arg(SqlText(number), SqlText(subject), isMark ? QStringLiteral("NULL") : value)
        .arg(examId)
        .arg(isMark ? SqlText(value) : QStringLiteral("NULL"));
}

// The term T of the grade 高一 (一班 and 二班, no 年级): 期中 (exam 1) and 期末 (exam 2, the main
// exam), weighed 40 and 60 in the 总评. 数学's full mark is 150, so 90 is exactly 60 % (及格, band
// 60-69) and 135 exactly 90 % (优秀, band 90-100); 语文 has 100 and a scheme of its own (A ≥ 90,
// B ≥ 75, C ≥ 60, D below).
//
//          数学 期中  期末    语文 期中  期末
//   甲 S1       135    120          80    90
//   乙 S2       缺考    90          70    60
//   丙 S3       免考  免考          85    75
//   丁 S4       100  作弊          60    95
//   戊 S5      89.5 134.5          90    85
//   己 S6 (二班) 140   100          50    88
QStringList termRows()
{
    QStringList rows = { major("高一"), schoolClass("一班", "高一"), schoolClass("二班", "高一"), term("T"),
        subject("数学"), subject("语文"), exam(1, "期中", "期中", 1, false), exam(2, "期末", "期末", 2, true),
        QStringLiteral("INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (1, '', 40)"),
        QStringLiteral("INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (2, '', 60)"),
        QStringLiteral("INSERT INTO 科目满分 (科目名称, 满分) VALUES ('数学', 150)"),
        QStringLiteral("INSERT INTO 等级方案 (方案名称, 默认方案) VALUES ('语文等级', 0)") };
    for (const auto& [level, bound] : { std::pair { "A", 90 }, { "B", 75 }, { "C", 60 }, { "D", 0 } })
        rows << QStringLiteral(
            "INSERT INTO 等级划分 (方案编号, 等级名称, 下限) SELECT ID, '%1', %2 FROM 等级方案 WHERE "
            "方案名称 = '语文等级'")
                    .arg(QString::fromUtf8(level))
                    .arg(bound);
    rows << QStringLiteral(
        "INSERT INTO 科目等级方案 (科目名称, 方案编号) SELECT '语文', ID FROM 等级方案 WHERE 方案名称 = '语文等级'");
    const struct
    {
        const char* number;
        const char* name;
        const char* className;
        const char* math[2];
        const char* chinese[2];
    } students[] = {
        { "S1", "甲", "一班", { "135", "120" }, { "80", "90" } },
        { "S2", "乙", "一班", { "缺考", "90" }, { "70", "60" } },
        { "S3", "丙", "一班", { "免考", "免考" }, { "85", "75" } },
        { "S4", "丁", "一班", { "100", "作弊" }, { "60", "95" } },
        { "S5", "戊", "一班", { "89.5", "134.5" }, { "90", "85" } },
        { "S6", "己", "二班", { "140", "100" }, { "50", "88" } },
    };
    for (const auto& s : students) {
        rows << student(s.number, s.name, s.className);
        for (int e = 0; e < 2; ++e)
            rows << cell(s.number, "数学", e + 1, s.math[e]) << cell(s.number, "语文", e + 1, s.chinese[e]);
    }
    return rows;
}

} // namespace

// The statistics window over a term of several exams, checked against figures worked out by hand
// (in the comments beside each expectation), on the embedded database and through ODBC.
class TestTermStatistics : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedGateway> gw;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<StatisticsWindow> window;

    template <typename T> T* control(const char* name) const { return window->findChild<T*>(QString::fromUtf8(name)); }
    ReportListView* ranking() const { return control<ReportListView>("ListView1"); }
    QList<QStringList> figures() const { return control<CopyableTable>("FiguresTable")->rows(); }
    QStringList textLines() const { return control<MultiLineTextBox>("Text1")->Text().split(QStringLiteral("\r\n")); }
    // The figures table's rows from 参考人数 to 最低分, then the bands and the levels.
    QStringList figureValues() const
    {
        QStringList out;
        for (const QStringList& row : figures())
            out << row.value(1);
        return out;
    }

    void connectTo(const QString& backend)
    {
        gw = std::make_unique<ScriptedGateway>();
        env = std::make_unique<TestEnv>();
        if (backend == QLatin1String("odbc")) {
            env->prepareOdbcSqlite();
            // The school's default scheme, as the schema gives it to a new database.
            QStringList scheme = { QStringLiteral("INSERT INTO 等级方案 (方案名称, 默认方案) VALUES ('五级', 1)") };
            for (const auto& [level, bound] :
                { std::pair { "优秀", 90 }, { "良好", 80 }, { "中等", 70 }, { "及格", 60 }, { "不及格", 0 } })
                scheme << QStringLiteral("INSERT INTO 等级划分 (方案编号, 等级名称, 下限) SELECT ID, '%1', %2 FROM "
                                         "等级方案 WHERE 方案名称 = '五级'")
                              .arg(QString::fromUtf8(level))
                              .arg(bound);
            env->exec(scheme);
        } else {
            env->prepare();
        }
        env->exec(termRows());
        window = std::make_unique<StatisticsWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The term picked from its list, as the user does; the exam box then lists the term's exams.
    void choose(const QString& exam, const QString& subject, const QString& shown = QStringLiteral("分数"),
        const QString& compared = QStringLiteral("（无）"))
    {
        if (control<DataCombo>("学期信息")->Text() != QLatin1String("T"))
            QVERIFY(pick(control<DataCombo>("学期信息"), QStringLiteral("T")));
        control<DataCombo>("班级")->setText(QStringLiteral("一班"));
        control<DataCombo>("科目名称")->setText(subject);
        QTest::mouseClick(control<QRadioButton>(subject.isEmpty() ? "Option2" : "Option1"), Qt::LeftButton);
        auto* exams = control<ExamBox>("考试");
        exams->setCurrentIndex(exams->findText(exam));
        QCOMPARE(exams->currentText(), exam);
        control<QComboBox>("显示")->setCurrentText(shown);
        control<QComboBox>("对比考试")->setCurrentText(compared);
        QCOMPARE(control<QComboBox>("对比考试")->currentText(), compared);
    }
    void run() { QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton); }

private slots:
    void cleanup()
    {
        window.reset();
        env.reset();
        gw.reset();
    }

    void backends_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }

    // 期末's 数学 (the main exam, chosen when the term is picked): 120, 90 and 134.5 count; 丁's 作弊 is
    // listed as 缺考, 丙's 免考 not at all. Sum 344.5, mean 114.833 → 114.83, median 120; deviations
    // 5.1667, -24.8333, 19.6667, squares 26.694 + 616.694 + 386.778 = 1030.167, / 3 = 343.389 → 18.53.
    // Of 150 pass is 90 (all three, 90 exactly), excellence 127.5 (134.5). 120 is 80 %, 134.5 89.67 %
    // (80-89, 良好), 90 is 60 % (60-69, 及格).
    void mainExamOfOneSubject_data() { backends_data(); }
    void mainExamOfOneSubject()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        QCOMPARE(control<ExamBox>("考试")->currentText(), QString()); // no term yet
        QVERIFY(pick(control<DataCombo>("学期信息"), QStringLiteral("T")));
        QCOMPARE(control<ExamBox>("考试")->currentText(), QStringLiteral("期末"));
        choose(QStringLiteral("期末"), QStringLiteral("数学"));
        env->recordStatements();
        run();
        QVERIFY(gw->messages.isEmpty());
        // The exams, 作弊计零, the account's role and the grade's rows; the full marks; the level schemes,
        // their levels and the subjects' schemes; the states of entry of what it shows.
        QCOMPARE(env->statements.size(), 9);
        QCOMPARE(textLines(),
            QStringList({ "科目名称 : 数学", "", " 总人数: 3 总分数: 344.5 平均分:114.83", "0-59 人数:0  占: 0.00%",
                "60-69 人数:1  占: 33.33%", "70-79 人数:0  占: 0.00%", "80-89 人数:2  占: 66.67%",
                "90-100 人数:0  占: 0.00%", "注：所示成绩尚未全部锁定（录入中或已提交），可能还会变动。" }));
        QCOMPARE(figureValues(),
            QStringList({ "3", "1", "114.83", "120", "18.53", "134.5 戊", "90 乙", "100.00%", "33.33%", "0", "1", "0",
                "2", "0", "0（0.00%）", "2（66.67%）", "0（0.00%）", "1（33.33%）", "0（0.00%）" }));
        QCOMPARE(figures().mid(14, 5).constFirst().constFirst(), QStringLiteral("优秀"));
        // The printout's figures hold the levels too.
        QTemporaryDir dir;
        gw->answerSaveFileNames({ dir.filePath(QStringLiteral("数学.pdf")) });
        QTest::mouseClick(control<QPushButton>("cmdPdf"), Qt::LeftButton);
        const QString pdf = PdfReader::pageTexts(dir.filePath(QStringLiteral("数学.pdf"))).join(u' ').remove(u' ');
        for (const char* text : { "良好2（66.67%）", "及格1（33.33%）", "缺考1" })
            QVERIFY2(pdf.contains(QString::fromUtf8(text)), text);
        gw->clear();
        // Ranked highest first; the marks as words, without a rank, in the order of the numbers.
        const QList<QStringList> expected = { { "1", "S5", "戊", "134.5" }, { "2", "S1", "甲", "120" },
            { "3", "S2", "乙", "90" }, { "", "S3", "丙", "免考" }, { "", "S4", "丁", "作弊" } };
        QCOMPARE(rows(ranking()), expected);

        // The 显示 box turns the ranking's scores into levels without a new read.
        env->statements.clear();
        control<QComboBox>("显示")->setCurrentText(QStringLiteral("分数和等级"));
        QCOMPARE(column(ranking(), 3), QStringList({ "134.5 良好", "120 良好", "90 及格", "免考", "作弊" }));
        control<QComboBox>("显示")->setCurrentText(QStringLiteral("等级"));
        QCOMPARE(column(ranking(), 3), QStringList({ "良好", "良好", "及格", "免考", "作弊" }));
        QVERIFY(env->statements.isEmpty());
    }

    // 期中's 数学: 135 (90 %: 优秀, band 90-100), 100 (66.67 %: 及格, 60-69), 89.5 (59.67 %: 不及格,
    // 0-59); 乙 缺考. 语文 by its own scheme: 期中 80 B, 70 C, 85 B, 60 C, 90 A.
    void otherExamAndOwnScheme_data() { backends_data(); }
    void otherExamAndOwnScheme()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        choose(QStringLiteral("期中"), QStringLiteral("数学"));
        run();
        QCOMPARE(figureValues().mid(0, 2), QStringList({ "3", "1" }));
        QCOMPARE(figureValues().mid(9),
            QStringList(
                { "1", "1", "0", "0", "1", "1（33.33%）", "0（0.00%）", "0（0.00%）", "1（33.33%）", "1（33.33%）" }));
        QCOMPARE(rows(ranking()),
            QList<QStringList>({ { "1", "S1", "甲", "135" }, { "2", "S4", "丁", "100" }, { "3", "S5", "戊", "89.5" },
                { "", "S2", "乙", "缺考" }, { "", "S3", "丙", "免考" } }));

        choose(QStringLiteral("期中"), QStringLiteral("语文"), QStringLiteral("等级"));
        run();
        QStringList levels;
        for (const QStringList& row : figures().mid(14))
            levels << row.join(u' ');
        QCOMPARE(levels, QStringList({ "A 1（20.00%）", "B 2（40.00%）", "C 2（40.00%）", "D 0（0.00%）" }));
        QCOMPARE(column(ranking(), 3), QStringList({ "A", "B", "B", "C", "C" }));
        QCOMPARE(column(ranking(), 0), QStringList({ "1", "2", "3", "4", "5" }));
    }

    // 总评 = (期中 · 40 + 期末 · 60) over the weights of the exams sat:
    //   甲 (135·40 + 120·60) / 100 = 126; 乙 only 期末: 90; 丙 免考; 丁 only 期中 (作弊 left out): 100;
    //   戊 (89.5·40 + 134.5·60) / 100 = 116.5.
    // Four counted, none absent; sum 432.5, mean 108.125 → 108.13, median (100 + 116.5) / 2 = 108.25.
    // Of 150: 126 is 84 % 良好, 116.5 77.67 % 中等, 100 66.67 % and 90 60 % 及格.
    // With 作弊计零 丁's 总评 is (100·40 + 0·60) / 100 = 40.
    void overallRanksTheComputedValues_data() { backends_data(); }
    void overallRanksTheComputedValues()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        choose(QStringLiteral("总评"), QStringLiteral("数学"));
        env->recordStatements();
        run();
        QCOMPARE(env->statements.size(), 10); // the weights and the states of entry besides
        QCOMPARE(textLines().at(2), QStringLiteral(" 总人数: 4 总分数: 432.5 平均分:108.13"));
        QCOMPARE(figureValues().mid(0, 4), QStringList({ "4", "0", "108.13", "108.25" }));
        QCOMPARE(figureValues().mid(14),
            QStringList({ "0（0.00%）", "1（25.00%）", "1（25.00%）", "2（50.00%）", "0（0.00%）" }));
        QCOMPARE(rows(ranking()),
            QList<QStringList>({ { "1", "S1", "甲", "126" }, { "2", "S5", "戊", "116.5" }, { "3", "S4", "丁", "100" },
                { "4", "S2", "乙", "90" }, { "", "S3", "丙", "免考" } }));

        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), true);
        run();
        QCOMPARE(column(ranking(), 3), QStringList({ "126", "116.5", "90", "40", "免考" }));
        QCOMPARE(column(ranking(), 0), QStringList({ "1", "2", "3", "4", "" }));
        // 期末 with 作弊 as 0: 丁 counted (0: band 0-59, 不及格), nobody absent; sum 344.5 over 4 = 86.125.
        choose(QStringLiteral("期末"), QStringLiteral("数学"));
        run();
        QCOMPARE(figureValues().mid(0, 3), QStringList({ "4", "0", "86.13" }));
        QCOMPARE(figureValues().at(9), QStringLiteral("1"));
        QCOMPARE(figureValues().at(18), QStringLiteral("1（25.00%）"));
        QCOMPARE(rows(ranking()).at(3), QStringList({ "4", "S4", "丁", "作弊" }));
    }

    // 期末's totals over 数学 and 语文 (full marks 150 + 100 = 250); 丙 is not expected in 数学, so
    // his total is 语文's 75 of 100; 丁's 作弊 leaves his total missing.
    //   甲 120 + 90 = 210 (84 %: 良好, 80-89); 乙 90 + 60 = 150 (60 %: 及格, 60-69);
    //   丙 75 (75 %: 中等, 70-79); 戊 134.5 + 85 = 219.5 (87.8 %: 良好, 80-89); 己 of 二班 100 + 88 = 188.
    // Counted 4, absent 1; sum 654.5, mean 163.625 → 163.63. Grade ranks 戊 1, 甲 2, 己 3, 乙 4, 丙 5.
    void totalsOfTheMainExam_data() { backends_data(); }
    void totalsOfTheMainExam()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        choose(QStringLiteral("期末"), QString());
        run();
        QCOMPARE(textLines().mid(0, 3), QStringList({ "总成绩:", "", " 总人数: 4 总分数: 654.5 平均分:163.63" }));
        QCOMPARE(figureValues().mid(0, 2), QStringList({ "4", "1" }));
        QCOMPARE(figureValues().mid(9),
            QStringList(
                { "0", "1", "1", "2", "0", "0（0.00%）", "2（50.00%）", "1（25.00%）", "1（25.00%）", "0（0.00%）" }));
        const QList<QStringList> totals = { { "1", "1", "S5", "戊", "219.5", "2", "" },
            { "2", "2", "S1", "甲", "210", "2", "" }, { "3", "4", "S2", "乙", "150", "2", "" },
            { "4", "5", "S3", "丙", "75", "1", "数学免考" }, { "-", "-", "S4", "丁", "95", "1", "数学作弊" } };
        QCOMPARE(rows(control<ReportListView>("TotalRanking")), totals);
    }

    // 进退步 of 期末 against the exam before it, 期中 (places gained: the rank before minus the rank now).
    //   Totals of 期中: 甲 215, 乙 缺考 (no total), 丙 85 (免考 数学), 丁 160, 戊 179.5, 己 190; grade ranks
    //   甲 1, 己 2, 戊 3, 丁 4, 丙 5; class ranks 甲 1, 戊 2, 丁 3, 丙 4. Of 期末 (above): 戊 1/1, 甲 2/2,
    //   乙 3/4, 丙 4/5, 丁 none. So 戊 ↑1 ↑2, 甲 ↓1 ↓1, 丙 — —; 乙 and 丁 have no rank in one of them.
    //   数学: 期中 grade 己 140, 甲 135, 丁 100, 戊 89.5 (class 甲 1, 丁 2, 戊 3); 期末 grade 戊 134.5,
    //   甲 120, 己 100, 乙 90 (class 戊 1, 甲 2, 乙 3): 戊 ↑2 ↑3, 甲 ↓1 —; means (2 − 1) / 2 = ↑0.5 and
    //   (3 + 0) / 2 = ↑1.5.
    //   语文: 期中 class 戊 90, 丙 85, 甲 80, 乙 70, 丁 60 (己's 50 last in the grade); 期末 丁 95, 甲 90,
    //   (己 88), 戊 85, 丙 75, 乙 60. Class changes 甲 +1, 乙 −1, 丙 −2, 丁 +4, 戊 −2: mean 0 (—); grade
    //   changes +1, −2, −3, +4, −3: mean −0.6.
    //   总分: class (1 − 1 + 0) / 3 = 0, grade (2 − 1 + 0) / 3 = ↑0.33.
    void rankChangesAgainstTheExamBefore_data() { backends_data(); }
    void rankChangesAgainstTheExamBefore()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        auto* compared = control<QComboBox>("对比考试");
        QVERIFY(pick(control<DataCombo>("学期信息"), QStringLiteral("T")));
        QCOMPARE(compared->currentText(), QStringLiteral("期中")); // the exam before the main exam
        auto* exams = control<ExamBox>("考试");
        exams->setCurrentIndex(exams->findText(QStringLiteral("期中")));
        QCOMPARE(compared->currentText(), QStringLiteral("（无）")); // nothing before the first exam
        QCOMPARE(compared->count(), 2); // and 期末 offered
        exams->setCurrentIndex(exams->findText(QStringLiteral("总评")));
        QCOMPARE(compared->count(), 1);
        choose(QStringLiteral("期末"), QString(), QStringLiteral("分数"), QStringLiteral("期中"));
        env->recordStatements();
        run();
        // Both exams in the one read of the grade; the subjects' order; the states of entry.
        QCOMPARE(env->statements.size(), 10);
        auto* totals = control<ReportListView>("TotalRanking");
        QCOMPARE(headers(totals),
            QStringList({ "班级排名", "班级进退", "年级排名", "年级进退", "学号", "姓名", "总分", "科目数", "备注" }));
        const QList<QStringList> expected = { { "1", "↑1", "1", "↑2", "S5", "戊", "219.5", "2", "" },
            { "2", "↓1", "2", "↓1", "S1", "甲", "210", "2", "" }, { "3", "", "4", "", "S2", "乙", "150", "2", "" },
            { "4", "—", "5", "—", "S3", "丙", "75", "1", "数学免考" },
            { "-", "", "-", "", "S4", "丁", "95", "1", "数学作弊" } };
        QCOMPARE(rows(totals), expected);
        QCOMPARE(rows(control<ReportListView>("RankChanges")),
            QList<QStringList>(
                { { "数学", "2", "↑0.5", "↑1.5" }, { "语文", "5", "—", "↓0.6" }, { "总分", "3", "—", "↑0.33" } }));
        // In the school's order.
        SubjectOrder::store(gCurrentDb.get(), { QStringLiteral("语文"), QStringLiteral("数学") });
        run();
        QCOMPARE(column(control<ReportListView>("RankChanges"), 0), QStringList({ "语文", "数学", "总分" }));

        choose(QStringLiteral("期末"), QStringLiteral("数学"), QStringLiteral("分数"), QStringLiteral("期中"));
        run();
        QCOMPARE(rows(ranking()),
            QList<QStringList>({ { "1", "S5", "戊", "134.5", "↑2", "↑3" }, { "2", "S1", "甲", "120", "↓1", "—" },
                { "3", "S2", "乙", "90", "", "" }, { "", "S3", "丙", "免考", "", "" },
                { "", "S4", "丁", "作弊", "", "" } }));
        // The printout names the exam compared with and holds the means.
        const PrintDocument doc = window->printout();
        QVERIFY2(
            doc.headLines.value(0).endsWith(QStringLiteral("进退步对比：期中")), qPrintable(doc.headLines.value(0)));
        QCOMPARE(doc.blocks.at(doc.blocks.size() - 2).text, QStringLiteral("进退步（与期中相比）"));

        // No exam compared: the rankings as before, without the columns.
        compared->setCurrentIndex(0);
        run();
        QCOMPARE(ranking()->columnCount(), 4);
        QCOMPARE(totals->columnCount(), 7);
        QCOMPARE(control<ReportListView>("RankChanges")->topLevelItemCount(), 0);
    }

    // The cards of 期末 with levels beside the scores (数学 of 150 by the default scheme, 语文 by its
    // own) and the 进退步 of the total against 期中, as worked out above.
    void reportCardsOfTheChosenExam_data() { backends_data(); }
    void reportCardsOfTheChosenExam()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        choose(QStringLiteral("期末"), QString(), QStringLiteral("分数和等级"), QStringLiteral("期中"));
        env->recordStatements();
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        // The read of the grade with both exams, the states of entry, the school's settings of what cards
        // show, the subjects' order, the full marks, the level schemes (and the account's role first).
        QCOMPARE(env->statements.size(), 11);
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
        QCOMPARE(gw->previews.size(), 1);
        QCOMPARE(gw->previews[0].title, QStringLiteral("成绩单 一班 T 期末"));
        QTemporaryDir dir;
        gw->previews[0].printTo(dir.filePath(QStringLiteral("cards.pdf")));
        QStringList pages = PdfReader::pageTexts(dir.filePath(QStringLiteral("cards.pdf")));
        QCOMPARE(pages.size(), 5);
        for (QString& page : pages)
            page.remove(u' ').remove(u'\n');
        const auto has = [&](int page, const char* text) {
            return pages[page].contains(QString::fromUtf8(text))
                ? QString()
                : pages[page] + QStringLiteral(" lacks ") + QString::fromUtf8(text);
        };
        // 戊: 134.5 of 150 is 89.67 % (良好), 语文 85 is B; 219.5 of 250 is 87.8 % (良好); class 2 → 1, grade 3 → 1.
        for (const char* text : { "考试：期末", "学号：S5姓名：戊", "数学134.5良好", "语文85B", "总分219.5良好",
                 "班级排名：1年级排名：1", "进退步（与期中相比）：班级↑1年级↑2" })
            QCOMPARE(has(4, text), QString());
        // 丁: 作弊 as its word, his total missing a subject, no rank and so no 进退步.
        for (const char* text : { "数学作弊", "语文95A", "总分95（数学作弊）", "班级排名：-年级排名：-", "班级-年级-" })
            QCOMPARE(has(3, text), QString());
        // 丙 is exempted from 数学: his total is 语文's 75 of 100 (中等), in the same place in both exams.
        for (const char* text : { "数学免考", "总分75（数学免考）中等", "班级—年级—" })
            QCOMPARE(has(2, text), QString());

        // The 总评's cards: 甲's 数学 (135·40 + 120·60) / 100 = 126, 语文 (80·40 + 90·60) / 100 = 86.
        gw->clear();
        choose(QStringLiteral("总评"), QString());
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        QCOMPARE(gw->previews.size(), 1);
        gw->previews[0].printTo(dir.filePath(QStringLiteral("overall.pdf")));
        const QString first = PdfReader::pageTexts(dir.filePath(QStringLiteral("overall.pdf"))).value(0).remove(u' ');
        for (const char* text : { "考试：总评", "数学126", "语文86", "总分212" })
            QVERIFY2(first.contains(QString::fromUtf8(text)), qPrintable(first));
    }

    // 总评权重 opens the term's weights; after a save the 总评 on screen is of the new weights:
    // 50 / 50 gives 甲 (135 + 120) / 2 = 127.5, 戊 (89.5 + 134.5) / 2 = 112, 丁 100, 乙 90.
    void weightsFromTheWindow()
    {
        connectTo(QStringLiteral("embedded"));
        auto* weights = control<QPushButton>("cmdWeights");
        QCOMPARE(weights->text(), QStringLiteral("总评权重(&Q)"));
        control<DataCombo>("学期信息")->setText(QString());
        QTest::mouseClick(weights, Qt::LeftButton);
        QCOMPARE(gw->prompts(), QStringList { "请选择学期!" });

        choose(QStringLiteral("总评"), QStringLiteral("数学"));
        run();
        QCOMPARE(column(ranking(), 3), QStringList({ "126", "116.5", "100", "90", "免考" }));
        QStringList exams;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<ExamWeightsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int row = 0; row < dialog->table()->rowCount(); ++row) {
                exams << dialog->table()->item(row, 0)->text();
                dialog->table()->item(row, ExamWeightsDialog::kFirstWeightColumn)->setText(QStringLiteral("50"));
            }
            dialog->save();
        });
        QTest::mouseClick(weights, Qt::LeftButton);
        QCOMPARE(exams, QStringList({ "期中", "期末" }));
        QCOMPARE(column(ranking(), 3), QStringList({ "127.5", "112", "100", "90", "免考" }));
    }
};

QTEST_MAIN(TestTermStatistics)
#include "tst_termstatistics.moc"
