#include "analysis/CompetitionRanks.h"
#include "analysis/ScoreFigures.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/FullMarks.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QList<std::optional<double>>)

namespace {

// Scores as "85,-,90" ("-" absent); "0.1+0.2+0.3" is that sum, added from the left.
QList<std::optional<double>> scoresOf(const QString& text)
{
    QList<std::optional<double>> out;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts)) {
        if (s == u'-') {
            out << std::nullopt;
            continue;
        }
        double sum = 0;
        for (const QString& term : s.split(u'+'))
            sum += term.toDouble();
        out << sum;
    }
    return out;
}

QString ranksText(const QList<std::optional<int>>& ranks)
{
    QStringList out;
    for (const auto& r : ranks)
        out << rankText(r);
    return out.join(u',');
}

// Students named S1, S2, ... in one class with the given scores ("-" absent).
QList<StudentResult> classOf(const QString& scores, double fullMark)
{
    QList<StudentResult> out;
    int n = 0;
    for (const auto& s : scoresOf(scores)) {
        ++n;
        out << StudentResult { QString::number(n), QStringLiteral("S%1").arg(n), QStringLiteral("一班"), s,
            s.value_or(0), s ? 1 : 0, 1, fullMark };
    }
    return out;
}

QString insertStudent(const QString& number, const QString& name, const QString& schoolClass)
{
    return QStringLiteral("INSERT INTO 学生信息 (学号,姓名,所属班级) VALUES (%1,%2,%3)")
        .arg(SqlText(number), SqlText(name), SqlText(schoolClass));
}
QString insertScore(const QString& number, const QString& subject, const QString& term, const QString& score)
{
    return QStringLiteral("INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数) VALUES (%1,%2,%3,%4)")
        .arg(SqlText(number), SqlText(subject), SqlText(term), score);
}

// A grade of three classes (major 高一) beside a class of another major:
//   一班  A1 语文 90 数学 80 = 170; A2 85.5 + 84.5 = 170; A3 语文 60 only; A4 no score at all
//   二班  B1 100 + 120 = 220; B2 70 + 100 = 170
//   三班  C1 语文 50 (the class has only 语文)
//   四班 (高二) D1 99 + 99
QStringList gradeRows()
{
    QStringList rows;
    for (const auto& [c, major] :
        { std::pair { "一班", "高一" }, { "二班", "高一" }, { "三班", "高一" }, { "四班", "高二" } })
        rows << QStringLiteral("INSERT INTO 班级信息 (班级名称,所属专业) VALUES ('%1','%2')").arg(c, major);
    rows << insertStudent("A1", "甲一", "一班") << insertStudent("A2", "甲二", "一班")
         << insertStudent("A3", "甲三", "一班") << insertStudent("A4", "甲四", "一班")
         << insertStudent("B1", "乙一", "二班") << insertStudent("B2", "乙二", "二班")
         << insertStudent("C1", "丙一", "三班") << insertStudent("D1", "丁一", "四班");
    rows << insertScore("A1", "语文", "T1", "90") << insertScore("A1", "数学", "T1", "80")
         << insertScore("A2", "语文", "T1", "85.5") << insertScore("A2", "数学", "T1", "84.5")
         << insertScore("A3", "语文", "T1", "60") << insertScore("B1", "语文", "T1", "100")
         << insertScore("B1", "数学", "T1", "120") << insertScore("B2", "语文", "T1", "70")
         << insertScore("B2", "数学", "T1", "100") << insertScore("C1", "语文", "T1", "50")
         << insertScore("D1", "语文", "T1", "99") << insertScore("D1", "数学", "T1", "99")
         << insertScore("A1", "数学", "T2", "10");
    return rows;
}

} // namespace

// Figures, competition ranks and total rankings: computed by hand in the tables below.
class TestFigures : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedGateway> gw;
    std::unique_ptr<TestEnv> env;

    void connectTo(const QString& backend)
    {
        gw = std::make_unique<ScriptedGateway>();
        env = std::make_unique<TestEnv>();
        if (backend == QLatin1String("embedded")) {
            env->prepare();
        } else {
            WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
            WriteIni(QStringLiteral("SqlPSW"), QString());
            WriteIni(QStringLiteral("SqlServer"), QStringLiteral("odbc-test"));
            WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
            WriteIni(QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
            QVERIFY2(gCurrentDb->isOpen(), "the SQLite ODBC driver did not connect");
            env->exec(Schema::sqliteStatements());
            TestAccounts::add(gCurrentDb.get(), gUserName, AccountRole::Administrator);
        }
        env->exec(gradeRows());
    }

private slots:
    void cleanup()
    {
        env.reset();
        gw.reset();
    }

    void ranks_data()
    {
        QTest::addColumn<QString>("scores");
        QTest::addColumn<QString>("ranks");
        QTest::newRow("tie at the top") << "90,90,80"
                                        << "1,1,3";
        QTest::newRow("tie in the middle") << "95,90,90,80"
                                           << "1,2,2,4";
        QTest::newRow("unordered input") << "80,95,90,90"
                                         << "4,1,2,2";
        QTest::newRow("all equal") << "70,70,70"
                                   << "1,1,1";
        QTest::newRow("halves") << "85.5,85,85.5"
                                << "1,3,1";
        // 0.1 + 0.2 + 0.3 is 0.6000000000000001, 0.3 + 0.2 + 0.1 is 0.6; 80.1 + 70.3 + 90.2 is
        // 240.59999999999997, 80.2 + 70.3 + 90.1 is 240.6: the same totals as a school adds them.
        QTest::newRow("sums equal but for their rounding") << "0.1+0.2+0.3,0.5,0.3+0.2+0.1"
                                                           << "1,3,1";
        QTest::newRow("totals of decimals") << "80.1+70.3+90.2,240.5,80.2+70.3+90.1,240.61"
                                            << "2,4,2,1";
        QTest::newRow("missing take no rank") << "60,-,60,59"
                                              << "1,-,1,3";
        QTest::newRow("one") << "50"
                             << "1";
        QTest::newRow("none") << ""
                              << "";
    }
    void ranks()
    {
        QFETCH(QString, scores);
        QFETCH(QString, ranks);
        QCOMPARE(ranksText(competitionRanks(scoresOf(scores))), ranks);
    }

    // A run asks for the same cells again and again; rows added since come in, and another choice of
    // exam gives its own cells.
    void cellsFollowTheRows()
    {
        SelectionScores read;
        read.setExams(ExamCatalog(), ExamWeights(), ExamChoice::main(), false);
        read.addStudent({ QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("一班") });
        read.addScore({ 0, QStringLiteral("2023上"), QStringLiteral("数学"), 90.0 });
        const QString term = QStringLiteral("2023上");
        QCOMPARE(read.cells(term, ExamChoice::main()).at(0).keys(), QStringList { QStringLiteral("数学") });
        read.addScore({ 0, term, QStringLiteral("语文"), 80.0 });
        const QList<QMap<QString, SelectionScores::Cell>> cells = read.cells(term, ExamChoice::main());
        QCOMPARE(cells.at(0).keys(), QStringList({ QStringLiteral("数学"), QStringLiteral("语文") }));
        QCOMPARE(cells.at(0).value(QStringLiteral("语文")).score, std::optional<double>(80.0));
        QCOMPARE(read.results(term, QString(), FullMarks {}).at(0).score, std::optional<double>(170.0));
        // No exam of that number: no cells, while the main exam's stay as they were.
        QVERIFY(read.cells(term, ExamChoice::of(7)).at(0).isEmpty());
        QCOMPARE(read.cells(term, ExamChoice::main()).at(0).size(), 2);
    }

    void figures_data()
    {
        QTest::addColumn<QString>("scores");
        QTest::addColumn<double>("fullMark");
        // 参考人数, 缺考, 平均分, 中位数, 标准差, 最高分, 最低分, 及格率, 优秀率, then the five bands.
        QTest::addColumn<QStringList>("figures");
        // 58 80 80 95: mean 78.25, squares 410.0625 + 3.0625 * 2 + 280.5625 = 696.75, / 4 = 174.1875.
        QTest::newRow("ties and an absent student") << "95,80,-,80,58" << 100.0
                                                    << QStringList { "4", "1", "78.25", "80", "13.2", "95 S1", "58 S5",
                                                           "75.00%", "25.00%", "1", "0", "0", "2", "1" };
        // The marks themselves pass; a half below does not.
        // 60 85 59.5 84.5: squares 150.0625 * 2 + 162.5625 * 2 = 625.25, / 4 = 156.3125.
        QTest::newRow("rates at the thresholds exactly")
            << "60,85,59.5,84.5" << 100.0
            << QStringList { "4", "0", "72.25", "72.25", "12.5", "85 S2", "59.5 S3", "75.00%", "25.00%", "1", "1", "0",
                   "2", "0" };
        // 70 85.5 105: mean 86.8333, squares 283.3611 + 1.7778 + 330.0278 = 615.1667, / 3 = 205.0556.
        QTest::newRow("odd count, a half, above 100") << "85.5,105,70" << 100.0
                                                      << QStringList { "3", "0", "86.83", "85.5", "14.32", "105 S2",
                                                             "70 S3", "100.00%", "66.67%", "0", "0", "1", "1", "1" };
        QTest::newRow("one student") << "77" << 100.0
                                     << QStringList { "1", "0", "77", "77", "0", "77 S1", "77 S1", "100.00%", "0.00%",
                                            "0", "0", "1", "0", "0" };
        QTest::newRow("shared highest and lowest") << "90,70,90,70" << 100.0
                                                   << QStringList { "4", "0", "80", "80", "10", "90 S1、S3",
                                                          "70 S2、S4", "100.00%", "50.00%", "0", "0", "2", "0", "2" };
        QTest::newRow("empty class") << "" << 100.0
                                     << QStringList { "0", "0", "-", "-", "-", "-", "-", "-", "-", "0", "0", "0", "0",
                                            "0" };
        QTest::newRow("everyone absent") << "-,-" << 100.0
                                         << QStringList { "0", "2", "-", "-", "-", "-", "-", "-", "-", "0", "0", "0",
                                                "0", "0" };
        // Of 150: passing is 90, excellent 127.5; 90 is 60 % of the full mark, so band 60-69.
        QTest::newRow("full mark 150") << "90,127.5,89.5" << 150.0
                                       << QStringList { "3", "0", "102.33", "90", "17.8", "127.5 S2", "89.5 S3",
                                              "66.67%", "33.33%", "1", "1", "0", "1", "0" };
    }
    void figures()
    {
        QFETCH(QString, scores);
        QFETCH(double, fullMark);
        QFETCH(QStringList, figures);
        QStringList shown;
        for (const QStringList& row : figureRows(computeFigures(classOf(scores, fullMark), Thresholds {}), {}))
            shown << row.value(1);
        QCOMPARE(shown, figures);
    }

    void figureCaptionsNameTheThresholds()
    {
        const QList<QStringList> rows = figureRows(ScoreFigures {}, Thresholds { 50, 90 });
        QCOMPARE(rows[7][0], QStringLiteral("及格率(≥满分50%)"));
        QCOMPARE(rows[8][0], QStringLiteral("优秀率(≥满分90%)"));
        // Thresholds of 50 and 90 move the rates: 55 passes, 85 is no longer excellent.
        const ScoreFigures f = computeFigures(classOf("55,85,49", 100), Thresholds { 50, 90 });
        QCOMPARE(f.passCount, 2);
        QCOMPARE(f.excellentCount, 0);
    }

    void backends_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }

    // The grade's totals: ties share a rank in class and grade, a student missing a subject is
    // marked and unranked, the other major stays out; the same on both connections.
    void totalRanking_data() { backends_data(); }
    void totalRanking()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        env->recordStatements();
        const SelectionScores grade
            = SelectionScores::read({ QString(), QStringLiteral("一班"), "T1", QString(), true, {}, {} });
        QCOMPARE(env->statements.size(), 4); // the exams, the school's 作弊计零, the account's role, the rows
        QCOMPARE(grade.classes(), QStringList({ "一班", "三班", "二班" }));

        const QList<QStringList> oneClass
            = totalRankingCells(rankTotals(grade.results("T1", QString(), FullMarks {}), QStringLiteral("一班")));
        const QList<QStringList> expected = {
            { "1", "2", "A1", "甲一", "170", "2", "" },
            { "1", "2", "A2", "甲二", "170", "2", "" },
            { "-", "-", "A3", "甲三", "60", "1", "缺考1科" },
            { "-", "-", "A4", "甲四", "", "0", "缺考2科" },
        };
        QCOMPARE(oneClass, expected);

        QStringList gradeRanks;
        for (const TotalRankingRow& row : rankTotals(grade.results("T1", QString(), FullMarks {}), QString()))
            gradeRanks << row.result.number + u'=' + rankText(row.gradeRank) + u'/' + rankText(row.classRank);
        QCOMPARE(gradeRanks, QStringList({ "B1=1/1", "A1=2/1", "A2=2/1", "B2=2/2", "C1=5/1", "A3=-/-", "A4=-/-" }));
    }

    // One subject over the grade, whole major, all classes; full marks from 科目满分 when it exists.
    void subjectFiguresAndFullMarks_data() { backends_data(); }
    void subjectFiguresAndFullMarks()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        const ScoreSelection major { QStringLiteral("高一"), QString(), "T1", QStringLiteral("数学"), false, {}, {} };
        const SelectionScores read = SelectionScores::read(major);
        QCOMPARE(read.students().size(), 7); // 四班 is of another major

        // Without the table every subject counts of 100: 120 and 100 are excellent.
        ScoreFigures f
            = computeFigures(read.results("T1", QStringLiteral("数学"), FullMarks::read(gCurrentDb.get())), {});
        QCOMPARE(f.counted, 4);
        QCOMPARE(f.absent, 3);
        QCOMPARE(f.excellentCount, 2); // 120 and 100; 84.5 and 80 are below 85
        QCOMPARE(f.highestHolders, QStringList { "乙一" });

        env->exec({ QStringLiteral("CREATE TABLE IF NOT EXISTS 科目满分 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "科目名称 TEXT NOT NULL UNIQUE, 满分 REAL NOT NULL DEFAULT 100)"),
            QStringLiteral("INSERT INTO 科目满分 (科目名称, 满分) VALUES ('数学', 150)") });
        const FullMarks marks = FullMarks::read(gCurrentDb.get());
        QCOMPARE(marks.of(QStringLiteral("数学")), 150.0);
        QCOMPARE(marks.of(QStringLiteral("语文")), 100.0);
        // Of 150: pass 90 (120, 100), excellent 127.5 (none).
        f = computeFigures(read.results("T1", QStringLiteral("数学"), marks), {});
        QCOMPARE(f.passCount, 2);
        QCOMPARE(f.excellentCount, 0);
        // The total's full mark is the sum of the class's subjects'.
        const QList<StudentResult> totals = read.results("T1", QString(), marks);
        QCOMPARE(totals.first().fullMark, 150.0); // the read holds only 数学

        const SelectionScores every = SelectionScores::read({ QString(), QString(), "T1", QString(), false, {}, {} });
        QCOMPARE(every.students().size(), 8);
        QCOMPARE(computeFigures(every.results("T1", QString(), marks), {}).counted, 6);
    }
};

QTEST_GUILESS_MAIN(TestFigures)
#include "tst_figures.moc"
