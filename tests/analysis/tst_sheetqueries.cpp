#include "analysis/ClassScoreSheetQuery.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/NumberText.h"
#include "shell/QueryValue.h"
#include "support/LookupAlgorithms.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QRandomGenerator>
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

    // The statements do not grow with the class: one for the sheet on SQLite, three where the
    // server orders the groups.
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
        QCOMPARE(env.statements.size(), 2); // the scores and the subjects' order
        queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("T1"), SheetGroupOrder::FromServer);
        QCOMPARE(env.statements.size(), 2 + 4);
    }
};

QTEST_GUILESS_MAIN(TestSheetQueries)
#include "tst_sheetqueries.moc"
