#include "data/Database.h"
#include "data/DatabaseRestore.h"
#include "data/ExamWeights.h"
#include "data/Exams.h"
#include "data/LevelSchemes.h"
#include "data/Recordset.h"
#include "data/ScoreMark.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The rules of a term's exams: the marks a cell may hold, the 总评's weighted mean, the level of a
// score, and a database of version 3 opening with every score under its term's 期末.
class TestExams : public QObject
{
    Q_OBJECT

    static QString one(const QString& sql)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
        const QString v = rs->Eof() ? QString() : Value::text(rs->value(0));
        rs->Close();
        return v;
    }

private slots:
    void marksFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("firstCharacter");
        QTest::addColumn<int>("mark"); // -1: none
        QTest::newRow("word") << " 缺考 " << false << int(ScoreMark::Absent);
        QTest::newRow("first character") << "免" << true << int(ScoreMark::Exempt);
        QTest::newRow("first character not allowed") << "免" << false << -1;
        QTest::newRow("缓") << "缓" << true << int(ScoreMark::Deferred);
        QTest::newRow("作弊") << "作弊" << true << int(ScoreMark::Cheating);
        QTest::newRow("unknown word") << "病假" << true << -1;
        QTest::newRow("number") << "85" << true << -1;
        QTest::newRow("two marks") << "缺免" << true << -1;
    }
    void marksFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, firstCharacter);
        QFETCH(int, mark);
        const std::optional<ScoreMark> m = ScoreMarks::fromText(text, firstCharacter);
        QCOMPARE(m ? int(*m) : -1, mark);
    }

    // 平时 20 %, 期中 30 %, 期末 50 %; 数学 has its own weights (期中 40, 期末 60).
    void overallIsTheMeanOverTheExamsSat_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QList<double>>("scores"); // 平时, 期中, 期末; -1 缺考, -2 作弊, -3 免考, -4 no row
        QTest::addColumn<bool>("cheatingAsZero");
        QTest::addColumn<QString>("expected"); // the score, or the mark
        // 90·20 + 80·30 + 70·50 = 7700 over 100
        QTest::newRow("all sat") << "语文" << QList<double> { 90, 80, 70 } << false << "77";
        // absent from the 期中: (90·20 + 70·50) / 70 = 5300 / 70 = 75.714… → 75.71
        QTest::newRow("absent from one") << "语文" << QList<double> { 90, -1, 70 } << false << "75.71";
        QTest::newRow("no row for one") << "语文" << QList<double> { 90, -4, 70 } << false << "75.71";
        // 作弊 as 0: (90·20 + 0 + 70·50) / 100 = 53
        QTest::newRow("cheating as zero") << "语文" << QList<double> { 90, -2, 70 } << true << "53";
        QTest::newRow("cheating left out") << "语文" << QList<double> { 90, -2, 70 } << false << "75.71";
        // 数学: 平时 weighs nothing; (80·40 + 71·60) / 100 = 74.6
        QTest::newRow("own weights") << "数学" << QList<double> { 10, 80, 71 } << false << "74.6";
        QTest::newRow("none sat") << "语文" << QList<double> { -1, -3, -1 } << false << "缺考";
        QTest::newRow("exempted from all") << "语文" << QList<double> { -3, -3, -3 } << false << "免考";
        // no 平时 row: (85.5·30 + 85·50) / 80 = 85.1875 → 85.19
        QTest::newRow("rounded to two decimals") << "语文" << QList<double> { -4, 85.5, 85 } << false << "85.19";
    }
    void overallIsTheMeanOverTheExamsSat()
    {
        QFETCH(QString, subject);
        QFETCH(QList<double>, scores);
        QFETCH(bool, cheatingAsZero);
        QFETCH(QString, expected);
        ExamWeights w;
        w.add({ 1, QString(), 20 });
        w.add({ 2, QString(), 30 });
        w.add({ 3, QString(), 50 });
        w.add({ 2, QStringLiteral("数学"), 40 });
        w.add({ 3, QStringLiteral("数学"), 60 });
        QList<ExamWeights::Sitting> sittings;
        for (int i = 0; i < scores.size(); ++i) {
            const double s = scores[i];
            if (s == -4)
                continue;
            const ScoreMark mark = s == -1 ? ScoreMark::Absent
                : s == -2                  ? ScoreMark::Cheating
                : s == -3                  ? ScoreMark::Exempt
                                           : ScoreMark::None;
            sittings << ExamWeights::Sitting { i + 1, s >= 0 ? std::optional<double>(s) : std::nullopt, mark };
        }
        const ExamWeights::Overall o = w.overall(subject, sittings, cheatingAsZero);
        QCOMPARE(o.score ? QString::number(*o.score, 'g', 15) : ScoreMarks::word(o.mark), expected);
    }

    void weightsRefused_data()
    {
        QTest::addColumn<QList<double>>("percents"); // exams 1, 2, 3, every subject
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("100") << QList<double> { 20, 30, 50 } << "";
        QTest::newRow("short of 100") << QList<double> { 20, 30, 40 }
                                      << "各科目通用的权重合计为 90%，必须正好是 100%。";
        QTest::newRow("negative") << QList<double> { -20, 70, 50 } << "考试“平时”的权重不能是负数（-20）。";
        QTest::newRow("not a number") << QList<double> { qQNaN(), 50, 50 } << "考试“平时”的权重不是数字。";
    }
    void weightsRefused()
    {
        QFETCH(QList<double>, percents);
        QFETCH(QString, message);
        ExamCatalog exams;
        exams.add({ 1, QStringLiteral("平时"), QStringLiteral("T"), QStringLiteral("平时"), QString(), 1, false });
        exams.add({ 2, QStringLiteral("期中"), QStringLiteral("T"), QStringLiteral("期中"), QString(), 2, false });
        exams.add({ 3, QStringLiteral("期末"), QStringLiteral("T"), QStringLiteral("期末"), QString(), 3, true });
        QList<ExamWeights::Weight> weights;
        for (int i = 0; i < percents.size(); ++i)
            weights << ExamWeights::Weight { i + 1, QString(), percents[i] };
        QCOMPARE(ExamWeights::check(weights, exams), message);
    }

    // Full mark 150: 135 is exactly 90 % (优秀), 90 exactly 60 % (及格), 89.5 below it.
    void levelOfAScore_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("level");
        QTest::newRow("150") << 150.0 << "优秀";
        QTest::newRow("135 = 90 %") << 135.0 << "优秀";
        QTest::newRow("134.5") << 134.5 << "良好";
        QTest::newRow("105 = 70 %") << 105.0 << "中等";
        QTest::newRow("90 = 60 %") << 90.0 << "及格";
        QTest::newRow("89.5") << 89.5 << "不及格";
        QTest::newRow("0") << 0.0 << "不及格";
    }
    void levelOfAScore()
    {
        QFETCH(double, score);
        QFETCH(QString, level);
        QCOMPARE(LevelSchemes::builtInDefault().levelOf(score, 150), level);
    }

    // Schemes never read (a printout that shows no levels asks anyway) fall back on the built-in one.
    void schemesNotReadGiveTheBuiltInOne()
    {
        QCOMPARE(LevelSchemes().forSubject(QStringLiteral("数学")).levelOf(135, 150), QStringLiteral("优秀"));
        QCOMPARE(LevelSchemes().defaultScheme().levels.size(), 5);
    }

    void levelSchemesRefused_data()
    {
        using L = QList<LevelScheme::Level>;
        QTest::addColumn<L>("levels");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << L { { "A", 85 }, { "B", 60 }, { "C", 0 } } << "";
        QTest::newRow("overlapping") << L { { "A", 85 }, { "B", 85 }, { "C", 0 } }
                                     << "等级的下限必须从高到低排列且互不重叠：“B”(85%) 不低于“A”(85%)。";
        QTest::newRow("unordered") << L { { "A", 60 }, { "B", 85 }, { "C", 0 } }
                                   << "等级的下限必须从高到低排列且互不重叠：“B”(85%) 不低于“A”(60%)。";
        QTest::newRow("gap at the bottom")
            << L { { "A", 85 }, { "B", 60 } } << "最低的等级“B”的下限必须是 0，否则低于它的分数没有等级。";
        QTest::newRow("above 100") << L { { "A", 120 }, { "B", 0 } }
                                   << "等级“A”的下限必须是 0 到 100 之间的数字（满分的百分比）。";
        QTest::newRow("name twice") << L { { "A", 85 }, { "A", 0 } } << "等级“A”出现了两次。";
        QTest::newRow("empty") << L {} << "等级方案至少要有一个等级。";
    }
    void levelSchemesRefused()
    {
        QFETCH(QList<LevelScheme::Level>, levels);
        QFETCH(QString, message);
        QCOMPARE(LevelScheme::check(levels), message);
    }

    // A file of version 3 (the demo school, 2410 scores in two terms) opens with one main exam
    // "期末" per term and every score under its term's; the built-in schemes are there.
    void versionThreeOpensWithEveryScoreUnderItsTermsFinal()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepareFrom(QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db"));
        QCOMPARE(one(QStringLiteral("select count(*) from 考试信息")), QStringLiteral("2"));
        QCOMPARE(one(QStringLiteral(
                     "select count(*) from 考试信息 where 考试名称='期末' and 考试类别='期末' and 主考试='是'")),
            QStringLiteral("2"));
        QCOMPARE(one(QStringLiteral("select count(*) from 成绩信息")), QStringLiteral("2410"));
        QCOMPARE(one(QStringLiteral("select count(*) from 成绩信息 c join 考试信息 e on e.ID = c.考试编号 and "
                                    "e.学期信息 = c.学期信息 and e.考试名称 = '期末'")),
            QStringLiteral("2410"));
        QCOMPARE(
            one(QStringLiteral("select group_concat(方案名称, '|') from (select 方案名称 from 等级方案 order by ID)")),
            QStringLiteral("五级（优秀至不及格）|A—E"));
        const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
        const std::optional<Exam> main = exams.mainOf(QStringLiteral("2024-2025学年第一学期"));
        QVERIFY(main);
        QCOMPARE(main->name, QStringLiteral("期末"));
        QVERIFY(gw.messages.isEmpty());
    }

    // A backup of version 3 restores whole, without a word about its older view, and opens with
    // its scores under 期末.
    void versionThreeBackupRestores()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        const QString current = env.databaseFile();
        ClearGlobals(); // no connection of the program on the file that is replaced
        QTemporaryDir dir;
        const QString older = TestEnv::ownedCopy(QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db"), dir.path());
        {
            DatabaseBackup::PreparedRestore restore(older, current);
            QCOMPARE(restore.leftOut(), QStringList());
            restore.replace(QDateTime::currentDateTime());
        }
        env.prepare();
        QCOMPARE(one(QStringLiteral("select count(*) from 成绩信息 c join 考试信息 e on e.ID = c.考试编号 and "
                                    "e.考试名称 = '期末'")),
            QStringLiteral("2410"));
    }
};

QTEST_MAIN(TestExams)
#include "tst_exams.moc"
