#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "support/FakeTdsServer.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

using Column = FakeTdsServer::Column;
Q_DECLARE_METATYPE(Column)

// The database object over FreeTDS, with a scripted TDS peer standing in for SQL Server:
// what the settings become in the login, the type codes and values of SQL Server's column
// types as FreeTDS and QODBC report them, and the statements as they reach the wire.
class TestOdbcFreeTds : public QObject
{
    Q_OBJECT

    static void connect(FakeTdsServer& server, const QString& user, const QString& password, const QString& database)
    {
        const quint16 port = server.listen();
        WriteIni(QStringLiteral("SqlUser"), user);
        WriteIni(QStringLiteral("SqlPSW"), password);
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("127.0.0.1,%1").arg(port));
        WriteIni(QStringLiteral("SqlDataBase"), database);
        WriteIni(QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS"));
        WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("5"));
        if (!gCurrentDb->isOpen())
            QFAIL("FreeTDS did not log in to the scripted server");
    }

private slots:
    void loginCarriesTheSettings()
    {
        FakeTdsServer server;
        TestEnv env;
        ScriptedGateway gw;
        connect(server, QStringLiteral("教务 ;UID=x"), QStringLiteral("p;w=d{1 "), QStringLiteral("成绩;库"));
        QVERIFY(gw.messages.isEmpty());
        const FakeTdsServer::Login login = server.login();
        QCOMPARE(login.tdsVersion, 0x74000004u);
        QCOMPARE(login.serverName, QStringLiteral("127.0.0.1"));
        // The settings file trims values; what is left arrives as it is, ";" "=" "{" included.
        QCOMPARE(login.user, QStringLiteral("教务 ;UID=x"));
        QCOMPARE(login.password, QStringLiteral("p;w=d{1"));
        QCOMPARE(login.database, QStringLiteral("成绩;库"));
        QCOMPARE(gCurrentDb->dialect(), SqlDialect::SqlServer);
    }

    void typesAsTheListWindowsSeeThem_data()
    {
        QTest::addColumn<Column>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        using S = FakeTdsServer;
        const QString n = QStringLiteral("列");
        QTest::newRow("nvarchar") << S::nvarchar(n, "张三") << int(AdoType::VarWChar) << "张三" << false;
        // Qt's ODBC driver on Linux reads text as UTF-8 in pieces of the column's length in bytes and
        // decodes each piece alone: Chinese text stays whole while it fits one piece (85 characters in
        // nvarchar(255)), and nchar(10) holds up to three Chinese characters before its padding.
        QTest::newRow("nvarchar(255), 85 characters")
            << S::nvarchar(n, QString(85, u'汉')) << int(AdoType::VarWChar) << QString(85, u'汉') << false;
        QTest::newRow("nchar(10)") << S::nchar(n, "一班二       ") << int(AdoType::VarWChar) << "一班二       "
                                   << false;
        QTest::newRow("varchar") << S::varchar(n, "abc") << int(AdoType::VarChar) << "abc" << false;
        QTest::newRow("int") << S::integer(n, 4, 7) << int(AdoType::Integer) << "7" << true;
        QTest::newRow("smallint") << S::integer(n, 2, -2) << int(AdoType::SmallInt) << "-2" << true;
        QTest::newRow("tinyint") << S::integer(n, 1, 5) << int(AdoType::UnsignedTinyInt) << "5" << true;
        QTest::newRow("bigint") << S::integer(n, 8, 11) << int(AdoType::BigInt) << "11" << true;
        QTest::newRow("real") << S::real(n, 3.5f) << int(AdoType::Single) << "3.5" << true;
        QTest::newRow("float") << S::floating(n, 85.5) << int(AdoType::Double) << "85.5" << true;
        QTest::newRow("money") << S::money(n, 8, 52500) << int(AdoType::Currency) << "5.25" << true;
        QTest::newRow("smallmoney") << S::money(n, 4, 135000) << int(AdoType::Currency) << "13.5" << true;
        QTest::newRow("decimal(10,2)") << S::decimal(n, false, 10, 2, 650) << int(AdoType::Numeric) << "6.5" << true;
        QTest::newRow("decimal(19,4)") << S::decimal(n, false, 19, 4, 71250) << int(AdoType::Numeric) << "7.125"
                                       << true;
        QTest::newRow("numeric(9,0)") << S::decimal(n, true, 9, 0, -42) << int(AdoType::Numeric) << "-42" << true;
        QTest::newRow("datetime") << S::datetime(n, QDateTime(QDate(2008, 5, 1), QTime(14, 30)))
                                  << int(AdoType::DBTimeStamp) << "2008-05-01 14:30:00" << false;
        QTest::newRow("date") << S::date(n, QDate(2008, 5, 1)) << int(AdoType::Date) << "2008-05-01" << false;
        QTest::newRow("bit") << S::bit(n, true) << int(AdoType::Boolean) << "True" << false;
    }

    void typesAsTheListWindowsSeeThem()
    {
        QFETCH(Column, column);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, number);
        FakeTdsServer server;
        server.answer(QStringLiteral("[类型]"), { FakeTdsServer::integer(QStringLiteral("ID"), 4, 1), column });
        TestEnv env;
        ScriptedGateway gw;
        connect(server, QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("DataResult"));
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [类型]"));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->field(0).type, int(AdoType::Integer));
        QCOMPARE(rs->field(1).name, QStringLiteral("列"));
        QCOMPARE(rs->field(1).type, code);
        QCOMPARE(Value::text(rs->value(1)), text);
        QCOMPARE(Value::isNumber(rs->value(1)), number);
    }

    // On SQL Server a statement reaches the server as the window wrote it: text values as N'…',
    // "dbo." kept; only OpenRecordset's trim and its removal of ";" outside literals apply.
    void statementsRunAsGiven()
    {
        FakeTdsServer server;
        server.answer(QStringLiteral("viw成绩"),
            { FakeTdsServer::nvarchar(QStringLiteral("学号"), QStringLiteral("101")),
                FakeTdsServer::floating(QStringLiteral("分数"), 85) });
        TestEnv env;
        ScriptedGateway gw;
        connect(server, QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("DataResult"));
        env.recordStatements();
        const QString insert = QStringLiteral("Insert into  专业信息 (专业名称)values(")
            + SqlText(QStringLiteral("计算机;O'Brien")) + u')';
        QCOMPARE(insert, QStringLiteral("Insert into  专业信息 (专业名称)values(N'计算机;O''Brien')"));
        gCurrentDb->ExeSql(insert);
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("  select 学号,分数 from dbo.viw成绩 where 所属班级=N'一;班' order by 分数 desc; "));
        QCOMPARE(Value::text(rs->value(QStringLiteral("分数"))), QStringLiteral("85"));
        const QStringList expected = { insert,
            QStringLiteral("select 学号,分数 from dbo.viw成绩 where 所属班级=N'一;班' order by 分数 desc") };
        QCOMPARE(env.statements, expected);
        QCOMPARE(server.batches().mid(server.batches().size() - 2), expected);
    }

    void serverErrorsReachTheCaller()
    {
        FakeTdsServer server;
        server.fail(QStringLiteral("无此表"), 208, QStringLiteral("对象名 '无此表' 无效。"));
        TestEnv env;
        ScriptedGateway gw;
        connect(server, QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("DataResult"));
        try {
            gCurrentDb->OpenRecordset(QStringLiteral("select * from 无此表"));
            QFAIL("the server's error was lost");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("对象名 '无此表' 无效。")), qPrintable(e.description()));
            QCOMPARE(e.number(), 208);
        }
        QVERIFY(gCurrentDb->isOpen()); // the connection serves the next statement
        gCurrentDb->ExeSql(QStringLiteral("Delete from 专业信息 where ID=1"));
    }
};

QTEST_GUILESS_MAIN(TestOdbcFreeTds)
#include "tst_odbc_freetds.moc"
