#include "PastClassesFixture.h"
#include "analysis/ClassComparison.h"
#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/SelectionScores.h"
#include "data/FullMarks.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

// Old results stay where they were (PastClassesFixture.h: 101 moved from 一班 to 二班 in 第二学期):
// every reader of a term uses the class each student was in then.
class TestPastClasses : public QObject
{
    Q_OBJECT

    static void prepareSchool(TestEnv& env)
    {
        env.prepare();
        env.exec(pastclasses::rows());
    }

    static QStringList sheetRows(const QString& className, const QString& term)
    {
        QStringList out;
        for (const auto& st : queryClassScoreSheet(className, term).students)
            out << st.number + u' ' + QString::number(st.total);
        return out;
    }

    // "学号 班级 分数" of each student of the read in the term.
    static QStringList results(const SelectionScores& read, const QString& term)
    {
        QStringList out;
        for (const StudentResult& r : read.results(term, QStringLiteral("数学"), FullMarks()))
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.number, r.className, r.score ? QString::number(*r.score) : QStringLiteral("-"));
        return out;
    }

private slots:
    void classSheet_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("一班, first term: the mover still there") << "一班"
                                                                 << "第一学期" << QStringList { "101 80", "102 70" };
        QTest::newRow("一班, second term: gone") << "一班"
                                                 << "第二学期" << QStringList { "102 60" };
        QTest::newRow("二班, first term: not yet") << "二班"
                                                   << "第一学期" << QStringList { "201 50" };
        QTest::newRow("二班, second term: there") << "二班"
                                                  << "第二学期" << QStringList { "101 90", "201 40" };
    }

    void classSheet()
    {
        QFETCH(QString, className);
        QFETCH(QString, term);
        QFETCH(QStringList, expected);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        QCOMPARE(sheetRows(className, term), expected);
        QCOMPARE(queryClassScoreSheet(className, term, SheetGroupOrder::FromServer).students.size(), expected.size());
    }

    // The statistics' read of a class and of its grade, and the comparison's of the major.
    void figuresOfATerm()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        const auto read = [](const QString& major, const QString& cls, const QString& term, bool grade) {
            return SelectionScores::read({ major, cls, term, QStringLiteral("数学"), grade, ExamChoice::main(), {} });
        };
        QCOMPARE(
            results(read({}, QStringLiteral("一班"), QStringLiteral("第一学期"), false), QStringLiteral("第一学期")),
            (QStringList { "101 一班 80", "102 一班 70" }));
        QCOMPARE(
            results(read({}, QStringLiteral("二班"), QStringLiteral("第二学期"), false), QStringLiteral("第二学期")),
            (QStringList { "101 二班 90", "201 二班 40" }));
        // The grade of 一班 in the first term: 101 counts with 一班.
        QCOMPARE(
            results(read({}, QStringLiteral("一班"), QStringLiteral("第一学期"), true), QStringLiteral("第一学期")),
            (QStringList { "101 一班 80", "102 一班 70", "201 二班 50" }));

        // Class means by hand: 一班 (80 + 70) / 2 = 75 and 二班 50 in the first term; 一班 60 and
        // 二班 (90 + 40) / 2 = 65 in the second.
        for (const auto& [term, first, second] :
            { std::tuple { "第一学期", 75.0, 50.0 }, std::tuple { "第二学期", 60.0, 65.0 } }) {
            const SelectionScores major = read(QStringLiteral("计算机"), {}, QString::fromUtf8(term), false);
            const QList<ClassComparisonRow> rows
                = compareClasses(major, { QStringLiteral("一班"), QStringLiteral("二班") }, QString::fromUtf8(term),
                    QStringLiteral("数学"), FullMarks(), Thresholds());
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[0].figures.mean, std::optional<double>(first));
            QCOMPARE(rows[1].figures.mean, std::optional<double>(second));
        }
    }

    // The trend reads every term: a student's row counts with the class of its term.
    void everyTerm()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        for (const auto& [cls, expected] :
            { std::pair { "一班", QStringList { "101 第一学期 80", "102 第一学期 70", "102 第二学期 60" } },
                std::pair { "二班", QStringList { "101 第二学期 90", "201 第一学期 50", "201 第二学期 40" } } }) {
            const SelectionScores read = SelectionScores::read({ QString(), QString::fromUtf8(cls), QString(),
                QStringLiteral("数学"), false, ExamChoice::main(), {} });
            QStringList rows;
            for (const SelectionScores::Score& s : read.scores())
                rows << QStringLiteral("%1 %2 %3")
                            .arg(read.students()[s.student].number, s.term, QString::number(*s.score));
            rows.sort();
            QCOMPARE(rows, expected);
        }
    }
};

QTEST_MAIN(TestPastClasses)
#include "tst_pastclasses.moc"
