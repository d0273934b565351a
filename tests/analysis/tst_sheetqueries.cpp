#include "TermExamsFixture.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "data/SchoolSettings.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/NumberText.h"
#include "shell/QueryValue.h"
#include "support/LookupAlgorithms.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The class score sheet from its few set-based statements against the long way (a statement per
// cell), on randomised schools full of the awkward cases, embedded and through ODBC.
class TestSheetQueries : public QObject
{
    Q_OBJECT

    static QString quoted(const QString& v) { return v.isNull() ? QStringLiteral("NULL") : SqlText(v); }

    // Small pools, so that numbers, names, subjects and whole score rows repeat.
    // The SQLite ODBC driver cannot carry characters beyond U+FFFF; those stay embedded.
    static QStringList randomSchool(quint32 seed, bool beyondBmp)
    {
        QRandomGenerator rnd(seed);
        const auto pick = [&](const QStringList& pool) { return pool[rnd.bounded(int(pool.size()))]; };
        // Texts whose byte order differs from their UTF-16 order (U+FF5C against U+20000), upper
        // before lower case, the empty text and null.
        const QStringList numbers = { "001", "002", "010", "1", "a1", "A1", "" };
        QStringList names = { "张三", "李四", "｜王", "b", "B", "", QString() };
        QStringList subjects = { "数学", "A|B", "A", "B", "|", "", "语文", QString(), "｜" };
        if (beyondBmp) {
            names << QStringLiteral("\U00020000赵");
            subjects << QStringLiteral("\U00020000");
        }
        const QStringList classes = { "一班", "一班", "一班", "二班" };
        const QStringList terms = { "T1", "T1", "T2" };
        const QStringList scores = { "NULL", "85.5", "84.5", "86.5", "-0.5", "100", "59", "60", "89.99", "90", "0",
            "1000000", "-40000", "32767.4", "73", "12.25" };
        QStringList out;
        const int students = 4 + rnd.bounded(10);
        for (int i = 0; i < students; ++i) // some share a number; some rows repeat whole
            out << QStringLiteral("INSERT INTO 学生信息 (学号,姓名,所属班级) VALUES (%1,%2,%3)")
                       .arg(quoted(pick(numbers)), quoted(pick(names)), quoted(pick(classes)));
        const int rows = rnd.bounded(120);
        for (int i = 0; i < rows; ++i) // numbers without a student and students without scores occur
            out << QStringLiteral("INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数) VALUES (%1,%2,%3,%4)")
                       .arg(quoted(pick(numbers + QStringList { "999" })), quoted(pick(subjects)), quoted(pick(terms)),
                           pick(scores));
        return out;
    }

    static QStringList rendered(const ClassScoreSheetData& sheet)
    {
        QStringList out = { sheet.subjects.join(u'\t') };
        for (const auto& st : sheet.students) {
            QStringList cells = { st.number, st.name };
            for (const std::optional<double>& s : st.scores)
                cells << (s ? QString::number(*s, 'g', 17) : QStringLiteral("-"));
            cells << QString::number(st.total, 'g', 17) + u'/' + QString::number(st.scored);
            out << cells.join(u'\t');
        }
        return out;
    }

    static void connect(TestEnv& env, const QString& backend)
    {
        if (backend == QLatin1String("odbc"))
            env.prepareOdbcSqlite();
        else
            env.prepare();
    }

private slots:
    void sameAsTheLookups_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<quint32>("seed");
        for (const char* backend : { "embedded", "odbc" })
            for (quint32 seed = 1; seed <= (qstrcmp(backend, "odbc") == 0 ? 6u : 40u); ++seed)
                QTest::addRow("%s-%u", backend, seed) << QString::fromLatin1(backend) << seed;
    }

    void sameAsTheLookups()
    {
        QFETCH(QString, backend);
        QFETCH(quint32, seed);
        ScriptedGateway gw;
        TestEnv env;
        connect(env, backend);
        gCurrentDb->BeginTrans();
        env.exec(randomSchool(seed, backend != QLatin1String("odbc")));
        gCurrentDb->CommitTrans();

        for (const QString cls : { "一班", "二班", "三班" }) {
            for (const QString term : { "T1", "T2" }) {
                const QStringList expected = rendered(lookup::classScoreSheet(cls, term));
                QCOMPARE(rendered(queryClassScoreSheet(cls, term, SheetGroupOrder::FromScoreRows)), expected);
                QCOMPARE(rendered(queryClassScoreSheet(cls, term, SheetGroupOrder::FromServer)), expected);
            }
        }
        QVERIFY(gw.messages.isEmpty());
    }

    // The schools above hold every awkward case, already within the seeds the ODBC path runs.
    void schoolsHoldTheAwkwardCases()
    {
        const QList<std::pair<const char*, QString>> cases = {
            { "two rows for one student, subject and term",
                "select count(1) from (select 学号, 科目名称, 学期信息 from 成绩信息 group by 学号, 科目名称, 学期信息 "
                "having count(1) > 1)" },
            { "a null score", "select count(1) from 成绩信息 where 分数 is null" },
            { "a student without scores",
                "select count(1) from 学生信息 s where not exists (select 1 from 成绩信息 c where c.学号 = s.学号)" },
            { "two students sharing a number under different names",
                "select count(1) from (select 学号 from 学生信息 group by 学号 having count(distinct 姓名) > 1)" },
            { "halves rounding up and down",
                "select min(count(case when 分数 = 85.5 then 1 end), "
                "count(case when 分数 = 84.5 then 1 end)) from 成绩信息" },
            { "a subject holding |", "select count(1) from 成绩信息 where 科目名称 like '%|%'" },
        };
        QList<int> seen(cases.size(), 0);
        for (quint32 seed = 1; seed <= 6; ++seed) {
            ScriptedGateway gw;
            TestEnv env;
            env.prepare();
            env.exec(randomSchool(seed, false));
            for (int c = 0; c < cases.size(); ++c)
                seen[c] += ValToLong(QueryValue(cases[c].second)) > 0 ? 1 : 0;
        }
        for (int c = 0; c < cases.size(); ++c)
            QVERIFY2(seen[c] > 0, cases[c].first);
    }

    // Two exams of a term, their 总评 and the marks, worked out by hand in TermExamsFixture.h.
    void examsOfATerm_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("exam"); // 0: the main exam, -1: 总评
        QTest::addColumn<bool>("cheatingAsZero");
        QTest::addColumn<QStringList>("expected");
        using termexams::Sheet;
        for (const char* backend : { "embedded", "odbc" }) {
            QTest::addRow("%s main exam", backend) << backend << 0 << false << termexams::expected(Sheet::Final);
            QTest::addRow("%s 期末", backend) << backend << 12 << false << termexams::expected(Sheet::Final);
            QTest::addRow("%s 期中", backend) << backend << 11 << false << termexams::expected(Sheet::Midterm);
            QTest::addRow("%s 总评", backend) << backend << -1 << false << termexams::expected(Sheet::Overall);
            QTest::addRow("%s 总评 with 作弊 as 0", backend)
                << backend << -1 << true << termexams::expected(Sheet::OverallCheatingAsZero);
        }
    }
    void examsOfATerm()
    {
        QFETCH(QString, backend);
        QFETCH(int, exam);
        QFETCH(bool, cheatingAsZero);
        QFETCH(QStringList, expected);
        ScriptedGateway gw;
        TestEnv env;
        connect(env, backend);
        env.exec(termexams::rows());
        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), cheatingAsZero);
        const ExamChoice choice = exam == 0 ? ExamChoice::main()
            : exam < 0                      ? ExamChoice::overall()
                                            : ExamChoice::of(exam);
        env.recordStatements();
        QCOMPARE(
            termexams::sheetText(queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("T1"), choice)), expected);
        // The exams, the account's role, the rows, the subjects' order (SQLite's groups, through ODBC
        // too); 总评 reads the weights and 作弊计零 besides.
        QCOMPARE(env.statements.size(), exam < 0 ? 6 : 4);
        QVERIFY(gw.messages.isEmpty());
    }

    // A file made before exams were kept shows on its main exam, cell for cell, the sheet its own
    // rows give: read from an untouched copy without the program, against the program's sheet of
    // every class and term on a copy it opened (and so moved under each term's 期末).
    void sheetOfAnEarlierFileUnchanged()
    {
        QTemporaryDir dir;
        const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
        QVERIFY(QFile::copy(QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db"), pristine));
        // class → term → "number name" → subject → score
        QMap<QString, QMap<QString, QMap<QString, QMap<QString, QString>>>> expected;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pristine"));
            db.setDatabaseName(pristine);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                QStringLiteral("SELECT s.所属班级, c.学期信息, c.学号, s.姓名, c.科目名称, c.分数 FROM 成绩信息 c "
                               "JOIN 学生信息 s ON s.学号 = c.学号")));
            while (q.next())
                expected[q.value(0).toString()][q.value(1).toString()]
                        [q.value(2).toString() + u' ' + q.value(3).toString()][q.value(4).toString()]
                    = q.value(5).isNull() ? QString() : QString::number(q.value(5).toDouble(), 'g', 15);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pristine"));
        QVERIFY(expected.size() >= 2);

        ScriptedGateway gw;
        TestEnv env;
        env.prepareFrom(QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db"));
        int cells = 0;
        for (auto cls = expected.cbegin(); cls != expected.cend(); ++cls)
            for (auto term = cls->cbegin(); term != cls->cend(); ++term) {
                const ClassScoreSheetData sheet = queryClassScoreSheet(cls.key(), term.key(), ExamChoice::main());
                QMap<QString, QMap<QString, QString>> shown;
                for (const auto& st : sheet.students) {
                    QMap<QString, QString>& row = shown[st.number + u' ' + st.name];
                    double total = 0;
                    for (int s = 0; s < sheet.subjects.size(); ++s) {
                        QCOMPARE(st.marks.value(s), ScoreMark::None);
                        const QString subject = sheet.subjects[s];
                        const bool hasRow = term->value(st.number + u' ' + st.name).contains(subject);
                        if (st.scores[s] || hasRow)
                            row[subject] = st.scores[s] ? QString::number(*st.scores[s], 'g', 15) : QString();
                        if (st.scores[s])
                            total += *st.scores[s];
                    }
                    QCOMPARE(st.total, total);
                }
                QCOMPARE(shown, term.value());
                for (const auto& row : term.value())
                    cells += int(row.size());
            }
        QCOMPARE(cells, 2410); // every score of the file is on a sheet
        QVERIFY(gw.messages.isEmpty());
    }

    // The statements do not grow with the class: one for the sheet on SQLite, three where the
    // server orders the groups, besides the exams and the subjects' order.
    void fixedNumberOfStatements()
    {
        ScriptedGateway gw;
        TestEnv env;
        env.prepare();
        QStringList rows;
        for (int i = 0; i < 60; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
            rows << QStringLiteral("INSERT INTO 学生信息 (学号,姓名,所属班级) VALUES ('%1','学生%1','一班')")
                        .arg(number);
            for (int s = 0; s < 12; ++s)
                rows << QStringLiteral(
                    "INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数) VALUES ('%1','科目%2','T1',%3)")
                            .arg(number)
                            .arg(s)
                            .arg((i * 7 + s * 13) % 101);
        }
        gCurrentDb->BeginTrans();
        env.exec(rows);
        gCurrentDb->CommitTrans();
        env.recordStatements();
        const ClassScoreSheetData sheet = queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("T1"));
        QCOMPARE(sheet.students.size(), 60);
        QCOMPARE(sheet.subjects.size(), 12);
        QCOMPARE(env.statements.size(), 4); // the exams, the account's role, the scores and the subjects' order
        queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("T1"), SheetGroupOrder::FromServer);
        QCOMPARE(env.statements.size(), 4 + 6);
    }
};

QTEST_GUILESS_MAIN(TestSheetQueries)
#include "tst_sheetqueries.moc"
