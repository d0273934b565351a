#include "data/AdoType.h"
#include "data/BackgroundQuery.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/EngineChecks.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

// The statements of the windows through the real ODBC path: unixODBC and the SQLite ODBC
// driver on the embedded database's file, beside the embedded connection for comparison.
// The schema is made through the connection under test.
class TestOdbcSqlite : public QObject
{
    Q_OBJECT

    static void connectTo(TestEnv& env, const QString& backend)
    {
        if (backend == QLatin1String("embedded")) {
            env.prepare();
            return;
        }
        env.prepareOdbcSqlite();
    }

    // A test's folder, gateway and connection on one backend.
    struct Backend
    {
        TestEnv env;
        ScriptedGateway gw;
        explicit Backend(const QString& kind) { connectTo(env, kind); }
    };

    static void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }

    static QString text(const QString& sql) { return Value::text(QueryValue(sql)); }

private slots:
    void connectsWithTheEnginesDialect()
    {
        Backend db(QStringLiteral("odbc"));
        QVERIFY(db.gw.messages.isEmpty());
        QCOMPARE(gCurrentDb->dialect(), SqlDialect::Sqlite);
        QCOMPARE(SqlText(QStringLiteral("张三")), QStringLiteral("'张三'"));
        // SQLite reads N'…' as a column N followed by a literal: the SQL Server form cannot run here.
        QVERIFY_THROWS_EXCEPTION(DbError, gCurrentDb->OpenRecordset(QStringLiteral("select N'张三'")));
    }

    void textValuesSurvive_data() { addBackends(); }
    void textValuesSurvive()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        const QStringList names = { "O'Brien", "a;b", "100%", "[x]", "计算机科学与技术", "张三 " };
        for (const QString& n : names)
            gCurrentDb->ExeSql(QStringLiteral("Insert into  专业信息 (专业名称)values(") + SqlText(n) + u')');
        RecordsetPtr all = gCurrentDb->OpenRecordset(QStringLiteral("select 专业名称 from [专业信息] order by ID"));
        QStringList back;
        for (all->MoveFirst(); !all->Eof(); all->MoveNext())
            back << all->value(0).toString();
        QCOMPARE(back, names);
        // Found again by its literal: the quote doubled, the ";" inside it kept.
        RecordsetPtr one
            = gCurrentDb->OpenRecordset(QStringLiteral("select ID from 专业信息 where 专业名称 in (%1, %2);")
                                            .arg(SqlText(QStringLiteral("O'Brien")), SqlText(QStringLiteral("a;b"))));
        QCOMPARE(one->RecordCount(), 2);
    }

    // Field names and type codes as the list windows see them. Through the SQLite driver text
    // arrives as SQL_VARCHAR (200); SQL Server's nvarchar arrives as SQL_WVARCHAR (202).
    void fieldsAndTypeCodes_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("textCode");
        QTest::newRow("embedded") << "embedded" << int(AdoType::VarWChar);
        QTest::newRow("odbc") << "odbc" << int(AdoType::VarChar);
    }
    void fieldsAndTypeCodes()
    {
        QFETCH(QString, backend);
        QFETCH(int, textCode);
        Backend db(backend);
        db.env.addSampleScores();
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]"));
        const QStringList names = { "ID", "学号", "科目名称", "学期信息", "分数", "考试编号", "成绩标记" };
        const QList<int> codes
            = { AdoType::Integer, textCode, textCode, textCode, AdoType::Double, AdoType::Integer, textCode };
        QCOMPARE(rs->fieldCount(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(rs->field(i).name, names[i]);
            QCOMPARE(rs->field(i).type, codes[i]);
        }
        RecordsetPtr view = gCurrentDb->OpenRecordset(
            QStringLiteral("select 所属班级, count(1) as 人次, sum(分数) as 总分 from viw成绩 group by 所属班级"));
        QCOMPARE(view->field(1).name, QStringLiteral("人次"));
        QCOMPARE(view->field(2).name, QStringLiteral("总分"));
    }

    void countsSumsBandsAndRanking_data() { addBackends(); }
    void countsSumsBandsAndRanking()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::countsOfSampleScores();
        const QString where = QStringLiteral(" where 所属班级=%1 and 学期信息=%2")
                                  .arg(SqlText(QStringLiteral("一班")), SqlText(QStringLiteral("第一学期")));
        QVERIFY(Value::isEmpty(QueryValue(QStringLiteral("select 学号 from 成绩信息 where 学号='无'"))));

        RecordsetPtr ranking
            = gCurrentDb->OpenRecordset("select 学号,姓名,分数 from viw成绩" + where + " order by 分数 desc");
        QStringList order;
        for (ranking->MoveFirst(); !ranking->Eof(); ranking->MoveNext())
            order << Value::text(ranking->value(QStringLiteral("分数")));
        QCOMPARE(order, QStringList({ "100", "85", "9.5" }));

        RecordsetPtr sheet = gCurrentDb->OpenRecordset(
            "select 学号,姓名,sum(分数) as 总分 from dbo.viw成绩" + where + " group by 学号,姓名 order by 学号");
        QCOMPARE(sheet->RecordCount(), 2);
        QCOMPARE(Value::text(sheet->value(QStringLiteral("总分"))), QStringLiteral("94.5"));

        RecordsetPtr subjects = gCurrentDb->OpenRecordset(" Select 科目名称 from V班级对应科目 where 所属班级='一班'");
        QCOMPARE(subjects->RecordCount(), 2);
    }

    // The client-side sort and filter over what the driver handed back: scores are numbers
    // (a text sort would put 100 before 85 and 9.5), names are text.
    void sortAndFilterTheResult_data() { addBackends(); }
    void sortAndFilterTheResult()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::sortAndFilterOfSampleScores();
    }

    // A long result's first rows, and the whole over a connection of its own meanwhile: on the
    // embedded file as through ODBC (a server).
    void firstRowsThenTheRest_data() { addBackends(); }
    void firstRowsThenTheRest()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::firstRowsThenTheRest();
    }

    void errorsCarryTheEnginesText_data() { addBackends(); }
    void errorsCarryTheEnginesText()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        try {
            gCurrentDb->ExeSql(QStringLiteral(
                "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','数学','第一学期','1.2.3')"));
            QFAIL("a score that is no number was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("分数必须是数字")), qPrintable(e.description()));
        }
        try {
            gCurrentDb->OpenRecordset(QStringLiteral("select * from 无此表"));
            QFAIL("a missing table answered");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("无此表")), qPrintable(e.description()));
        }
    }

    void scoreAndExamStatements_data() { addBackends(); }
    void scoreAndExamStatements()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::scoreAndExamStatements();
    }

    void scoreChangesRecorded_data() { addBackends(); }
    void scoreChangesRecorded()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::scoreChangesRecorded();
    }

    void scoreHistoryRead_data() { addBackends(); }
    void scoreHistoryRead()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::scoreHistoryRead();
    }

    void batchUndone_data() { addBackends(); }
    void batchUndone()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        db.env.addSampleScores();
        EngineChecks::batchUndone();
    }

    void transactions_data() { addBackends(); }
    void transactions()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        EngineChecks::rollbackAndCommit();
        if (QTest::currentTestFailed())
            return;
        const QString insert = QStringLiteral("Insert into  科目信息 (科目名称)values(%1)");
        // Outside a transaction each statement stands on its own again.
        gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("生物"))));
        ClearGlobals();
        connectTo(db.env, QStringLiteral("embedded"));
        QCOMPARE(text(QStringLiteral("select count(1) from 科目信息")), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestOdbcSqlite)
#include "tst_odbc_sqlite.moc"
