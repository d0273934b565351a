#include "data/SettingsFile.h"
#include "maintenance/DataGrid.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"
#include "support/FakeTdsServer.h"
#include "support/OpenWindows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The database server goes away in the middle of a session: the next action that needs it is
// reported in Chinese, and the window stays as the user left it.
class TestServerLost : public QObject
{
    Q_OBJECT

    FakeTdsServer* server = nullptr;
    TestEnv* env = nullptr;
    ScriptedGateway* gw = nullptr;

    static QPushButton* button(QWidget* w, const char* name)
    {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    // The one message shown since the last check: the failure, in Chinese, naming the database.
    void expectFailureMessage()
    {
        QCOMPARE(gw->messages.size(), 1);
        const QString prompt = gw->messages.first().prompt;
        QVERIFY2(prompt.startsWith(QStringLiteral("数据库操作失败")), qPrintable(prompt));
        QCOMPARE(gw->messages.first().style, 64);
        gw->clear();
    }

private slots:
    void init()
    {
        server = new FakeTdsServer;
        server->answer(QStringLiteral("[学生信息]"),
            { FakeTdsServer::integer(QStringLiteral("ID"), 4, 1),
                FakeTdsServer::nvarchar(QStringLiteral("学号"), QStringLiteral("101")),
                FakeTdsServer::nvarchar(QStringLiteral("姓名"), QStringLiteral("张三")),
                FakeTdsServer::nvarchar(QStringLiteral("所属班级"), QStringLiteral("一班")) });
        const quint16 port = server->listen();
        env = new TestEnv;
        gw = new ScriptedGateway;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        WriteIni(QStringLiteral("SqlPSW"), QStringLiteral("pw"));
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("127.0.0.1,%1").arg(port));
        WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
        WriteIni(QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS"));
        WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("5"));
        QVERIFY(gCurrentDb->isOpen());
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'\n')));
    }

    void cleanup()
    {
        closeWindowsLeftOpen();
        delete gw;
        delete env;
        delete server;
    }

    // An edit window keeps the values typed into it, and the next press is reported the same way.
    void editWindowKeepsWhatWasTyped()
    {
        auto* w = new RecordEditWindow(recordKind(QStringLiteral("kmxx")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        box(w, "Text2")->setText(QStringLiteral("物理"));
        server->dropConnection();

        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(button(w, "cmdAddNew"), Qt::LeftButton);
            expectFailureMessage();
            QVERIFY(w->isVisible());
            QCOMPARE(box(w, "Text2")->text(), QStringLiteral("物理"));
        }
    }

    // A list window keeps its rows and the filter text when a refresh cannot reach the server.
    void listWindowKeepsItsRows()
    {
        auto* w = new RecordListWindow(recordKind(QStringLiteral("xsxx")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QAbstractItemModel* rows = w->findChild<DataGrid*>(QStringLiteral("DG"))->view()->model();
        QCOMPARE(rows->rowCount(), 1);
        box(w, "Text1")->setText(QStringLiteral("张"));
        server->dropConnection();

        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        expectFailureMessage();
        QVERIFY(w->isVisible());
        QCOMPARE(box(w, "Text1")->text(), QStringLiteral("张"));
        QCOMPARE(w->findChild<DataGrid*>(QStringLiteral("DG"))->view()->model()->rowCount(), 1);
        QCOMPARE(w->findChild<DataGrid*>(QStringLiteral("DG"))->view()->model()->index(0, 2).data().toString(),
            QStringLiteral("张三"));
    }
};

QTEST_MAIN(TestServerLost)
#include "tst_serverlost.moc"
