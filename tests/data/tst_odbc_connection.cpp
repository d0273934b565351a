#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/OdbcConnection.h"
#include "data/OdbcTypes.h"
#include "data/SettingsFile.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTcpServer>
#include <QTest>

// The way to a server through ODBC: the connection string for each form of the server
// setting and each driver, the settings it refuses, the money columns, and the failure
// trap through the real driver manager and FreeTDS.
class TestOdbcConnection : public QObject
{
    Q_OBJECT

    static ConnectionSettings settings(
        const QString& server, const QString& user, const QString& password, const QString& database)
    {
        return { user, password, server, database };
    }

    static void writeSettings(const QString& server, const QString& driver, int timeout = 2)
    {
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlPSW"), QStringLiteral("secret"));
        WriteIni(QStringLiteral("SqlServer"), server);
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        WriteIni(QStringLiteral("OdbcDriver"), driver);
        WriteIni(QStringLiteral("LoginTimeout"), QString::number(timeout));
    }

    // A port on loopback where nothing listens.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

private slots:
    void connectionString_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString tds = QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
        const QString ms = QStringLiteral("ODBC Driver 17 for SQL Server");
        QTest::newRow("FreeTDS host") << "FreeTDS"
                                      << "srv01"
                                      << "pw"
                                      << "DRIVER={FreeTDS};SERVER={srv01};DATABASE={成绩库};UID={sa};PWD={pw};" + tds;
        QTest::newRow("FreeTDS host\\instance")
            << "FreeTDS"
            << "srv01\\SQLEXPRESS"
            << "pw"
            << "DRIVER={FreeTDS};SERVER={srv01\\SQLEXPRESS};DATABASE={成绩库};UID={sa};PWD={pw};" + tds;
        QTest::newRow("FreeTDS host,port")
            << "FreeTDS"
            << " srv01 , 1433 "
            << "pw"
            << "DRIVER={FreeTDS};SERVER={srv01};PORT=1433;DATABASE={成绩库};UID={sa};PWD={pw};" + tds;
        QTest::newRow("FreeTDS host\\instance,port")
            << "FreeTDS"
            << "10.0.0.5\\SQLEXPRESS,1500"
            << "pw"
            << "DRIVER={FreeTDS};SERVER={10.0.0.5};PORT=1500;DATABASE={成绩库};UID={sa};PWD={pw};" + tds;
        QTest::newRow("FreeTDS keeps ; = { in braces")
            << "FreeTDS"
            << "srv01"
            << "a;UID=x{=y"
            << "DRIVER={FreeTDS};SERVER={srv01};DATABASE={成绩库};UID={sa};PWD={a;UID=x{=y};" + tds;
        QTest::newRow("vendor host") << ms << "srv01"
                                     << "pw"
                                     << "DRIVER={" + ms + "};SERVER={srv01};DATABASE={成绩库};UID={sa};PWD={pw};";
        QTest::newRow("vendor host\\instance")
            << ms << "srv01\\SQLEXPRESS"
            << "pw"
            << "DRIVER={" + ms + "};SERVER={srv01\\SQLEXPRESS};DATABASE={成绩库};UID={sa};PWD={pw};";
        QTest::newRow("vendor host,port")
            << ms << "srv01,1433"
            << "pw"
            << "DRIVER={" + ms + "};SERVER={srv01,1433};DATABASE={成绩库};UID={sa};PWD={pw};";
        QTest::newRow("vendor host\\instance,port")
            << ms << "srv01\\SQLEXPRESS,1500"
            << "pw"
            << "DRIVER={" + ms + "};SERVER={srv01\\SQLEXPRESS,1500};DATABASE={成绩库};UID={sa};PWD={pw};";
        QTest::newRow("vendor doubles }")
            << ms << "srv01"
            << "a};DRIVER={x}"
            << "DRIVER={" + ms + "};SERVER={srv01};DATABASE={成绩库};UID={sa};PWD={a}};DRIVER={x}}};";
    }

    void connectionString()
    {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QCOMPARE(
            Odbc::connectionString(settings(server, QStringLiteral("sa"), password, QStringLiteral("成绩库")), driver),
            expected);
    }

    void sqliteDriverOpensTheEmbeddedFile()
    {
        TestEnv env;
        QCOMPARE(Odbc::connectionString(settings(QStringLiteral("srv01"), QStringLiteral("sa"), QStringLiteral("pw"),
                                            QStringLiteral("DataResult")),
                     QStringLiteral("SQLite3")),
            QStringLiteral("DRIVER={SQLite3};DATABASE=") + env.databaseFile() + u';');
    }

    void dialectFollowsTheEngine_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("sqlServer");
        QTest::newRow("FreeTDS") << "FreeTDS" << true;
        QTest::newRow("FreeTDS by path") << "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so" << true;
        QTest::newRow("vendor 18") << "ODBC Driver 18 for SQL Server" << true;
        QTest::newRow("old vendor") << "SQL Server" << true;
        QTest::newRow("SQLite") << "SQLite3" << false;
    }

    void dialectFollowsTheEngine()
    {
        QFETCH(QString, driver);
        QFETCH(bool, sqlServer);
        QCOMPARE(Odbc::dialectOf(Odbc::driverFamily(driver)) == SqlDialect::SqlServer, sqlServer);
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("FreeTDS, } in password") << "FreeTDS"
                                                << "srv01"
                                                << "a}b"
                                                << "含有“}”的密码";
        QTest::newRow("port not a number") << "FreeTDS"
                                           << "srv01,abc"
                                           << "pw"
                                           << "端口“abc”不是";
        QTest::newRow("port 0") << "ODBC Driver 17 for SQL Server"
                                << "srv01,0"
                                << "pw"
                                << "端口“0”不是";
        QTest::newRow("port too large") << "FreeTDS"
                                        << "srv01,70000"
                                        << "pw"
                                        << "端口“70000”不是";
        QTest::newRow("empty port") << "FreeTDS"
                                    << "srv01,"
                                    << "pw"
                                    << "端口“”不是";
        QTest::newRow("no host") << "FreeTDS"
                                 << ",1433"
                                 << "pw"
                                 << "缺少主机名";
        QTest::newRow("no host before instance") << "ODBC Driver 17 for SQL Server"
                                                 << "\\SQLEXPRESS"
                                                 << "pw"
                                                 << "缺少主机名";
    }

    void refusedSettings()
    {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, message);
        try {
            Odbc::connectionString(
                settings(server, QStringLiteral("sa"), password, QStringLiteral("DataResult")), driver);
            QFAIL("the setting was taken");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
            QVERIFY(!e.description().contains(QStringLiteral("a}b"))); // a password is never repeated
        }
    }

    void moneyIsToldFromOtherDecimals_data()
    {
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("code");
        QTest::newRow("money") << 3 << 19 << 4 << int(AdoType::Currency);
        QTest::newRow("smallmoney") << 3 << 10 << 4 << int(AdoType::Currency);
        QTest::newRow("decimal(10,2)") << 3 << 10 << 2 << int(AdoType::Numeric);
        QTest::newRow("decimal(18,4)") << 3 << 18 << 4 << int(AdoType::Numeric);
        QTest::newRow("numeric(19,4)") << 2 << 19 << 4 << int(AdoType::Numeric);
        QTest::newRow("xml: never filtered") << -152 << -1 << -1 << int(AdoType::Variant);
    }

    void moneyIsToldFromOtherDecimals()
    {
        QFETCH(int, sqlType);
        QFETCH(int, length);
        QFETCH(int, scale);
        QFETCH(int, code);
        QCOMPARE(OdbcTypes::adoTypeFromSqlType(sqlType, length, scale), code);
    }

    // The server name stands in the message as typed, even where it looks like a placeholder.
    void failureTextKeepsTheServerName()
    {
        const QString text = Odbc::connectFailureText(
            QStringLiteral("srv%2"), QStringLiteral("FreeTDS"), 5, QStringLiteral("Timeout expired"));
        QVERIFY2(text.startsWith(QStringLiteral("数据库服务器“srv%2”在 5 秒内没有应答")), qPrintable(text));
    }

    // Creating the database object through the real driver manager: each failure goes to the
    // trap, which shows the reason, forgets the login name and leaves the object unconnected.
    void failureTrap_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("listener"); // "none": nothing listens; "silent": accepts, never answers
        QTest::addColumn<QStringList>("message");
        QTest::newRow("driver not installed")
            << "NoSuchDriver"
            << "none"
            << QStringList { "无法连接数据库服务器“127.0.0.1,", "“NoSuchDriver”", "[unixODBC][Driver Manager]" };
        QTest::newRow("FreeTDS, nothing listens")
            << "FreeTDS"
            << "none" << QStringList { "无法连接数据库服务器“127.0.0.1,", "驱动的说明：[FreeTDS]" };
        QTest::newRow("FreeTDS, silent server")
            << "FreeTDS"
            << "silent" << QStringList { "数据库服务器“127.0.0.1,", "在 1 秒内没有应答", "Timeout expired" };
    }

    void failureTrap()
    {
        QFETCH(QString, driver);
        QFETCH(QString, listener);
        QFETCH(QStringList, message);
        TestEnv env;
        ScriptedGateway gw;
        QTcpServer silent; // its queue completes the connection; nobody reads or answers
        if (listener == QLatin1String("silent"))
            QVERIFY(silent.listen(QHostAddress::LocalHost));
        const quint16 port = listener == QLatin1String("silent") ? silent.serverPort() : closedPort();
        writeSettings(QStringLiteral("127.0.0.1,%1").arg(port), driver, 1);

        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 1);
        QCOMPARE(gw.messages[0].style, 64);
        for (const QString& part : message)
            QVERIFY2(gw.messages[0].prompt.contains(part), qPrintable(gw.messages[0].prompt));
        QVERIFY(!gw.messages[0].prompt.contains(QStringLiteral("secret")));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        QCOMPARE(ReadIni(QStringLiteral("SqlPSW")), QStringLiteral("secret"));
        QCOMPARE(gCurrentDb->dialect(), SqlDialect::SqlServer);
        QVERIFY_THROWS_EXCEPTION(DbError, gCurrentDb->OpenRecordset(QStringLiteral("select 1")));
    }

    void refusedSettingReachesTheTrapWithoutConnecting()
    {
        TestEnv env;
        ScriptedGateway gw;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        writeSettings(QStringLiteral("127.0.0.1,%1").arg(server.serverPort()), QStringLiteral("FreeTDS"));
        WriteIni(QStringLiteral("SqlPSW"), QStringLiteral("a}b"));
        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("含有“}”的密码")));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        QVERIFY(!server.waitForNewConnection(200));
    }
};

QTEST_GUILESS_MAIN(TestOdbcConnection)
#include "tst_odbc_connection.moc"
