#include "data/Accounts.h"
#include "data/Database.h"
#include "data/LoginAttempts.h"
#include "data/PasswordHash.h"
#include "data/SettingsFile.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/QueryValue.h"
#include "support/LayoutChecks.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The login window driven as a user would: keys and clicks, the scripted gateway answering.
class TestLogin : public QObject
{
    Q_OBJECT

    QPointer<LoginWindow> m_login;

    LoginWindow* openLogin()
    {
        m_login = new LoginWindow;
        m_login->show();
        if (!QTest::qWaitForWindowExposed(m_login))
            return nullptr;
        return m_login;
    }
    QLineEdit* edit(const char* name) { return m_login->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return m_login->findChild<QPushButton*>(QString::fromLatin1(name)); }

private slots:
    void cleanup()
    {
        delete m_login;
        if (QWidget* main = MainWindow::instance())
            delete main;
        ClearGlobals();
    }

    void firstStartPromptsThenLogsInWithEnter()
    {
        TestEnv env;
        ScriptedGateway gw;
        QVERIFY(openLogin());
        QCOMPARE(m_login->windowTitle(), QStringLiteral("用户登陆-") + GetAppTitle());
        // The title bar holds the whole title beside the icon and the close button.
        const QFontMetrics titleFont(QApplication::font());
        QVERIFY2(m_login->width() >= titleFont.horizontalAdvance(m_login->windowTitle()) + 3 * titleFont.height(),
            qPrintable(QStringLiteral("%1 px for a title of %2 px")
                           .arg(m_login->width())
                           .arg(titleFont.horizontalAdvance(m_login->windowTitle()))));
        QVERIFY(m_login->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(edit("txtUser")->text(), QStringLiteral("admin"));
        QCOMPARE(edit("txtPws")->text(), QStringLiteral("mosel"));
        QCOMPARE(edit("txtPws")->echoMode(), QLineEdit::Password);
        QTRY_VERIFY(edit("txtPws")->hasFocus());
        QTRY_COMPARE(edit("txtPws")->selectedText(), QStringLiteral("mosel"));
        QVERIFY(!QFile::exists(env.settingsFile())); // nothing touches the database before the button

        QTest::keyClick(edit("txtPws"), Qt::Key_Return);
        QCOMPARE(gw.inputs.size(), 4);
        QCOMPARE(ReadIni(QStringLiteral("SqlServer")), QStringLiteral("(local)"));
        QVERIFY(gw.messages.isEmpty());
        QCOMPARE(gUserName, QStringLiteral("admin"));
        QTRY_VERIFY(m_login.isNull());
        QVERIFY(MainWindow::instance()->isVisible());
    }

    // The read-only settings name the administrator the window offers and the new database's
    // first administrator; nothing writes them.
    void loginSettingsNameTheFirstAdministrator()
    {
        TestEnv env;
        ScriptedGateway gw;
        WriteIni(QStringLiteral("LoginUser"), QStringLiteral("王老师"));
        WriteIni(QStringLiteral("LoginPassword"), QStringLiteral("s3cret"));
        QVERIFY(openLogin());
        QCOMPARE(edit("txtUser")->text(), QStringLiteral("王老师"));
        QCOMPARE(edit("txtPws")->text(), QStringLiteral("s3cret"));
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        QVERIFY2(gw.messages.isEmpty(), qPrintable(gw.prompts().join(u'\n')));
        QCOMPARE(gUserName, QStringLiteral("王老师"));
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select 管理员名称, 密码 from 管理员信息"));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->value(0).toString(), QStringLiteral("王老师"));
        QVERIFY(PasswordHash::matches(rs->value(1).toString(), QStringLiteral("s3cret")));
        QCOMPARE(ReadIni(QStringLiteral("LoginUser")), QStringLiteral("王老师"));
        QCOMPARE(ReadIni(QStringLiteral("LoginPassword")), QStringLiteral("s3cret"));
    }

    // Every control inside the window with its caption whole; Tab goes round in reading order.
    void layoutReads()
    {
        TestEnv env;
        ScriptedGateway gw;
        QVERIFY(openLogin());
        QCOMPARE(controlsOutsideTheirParent(m_login), QStringList {});
        QCOMPARE(cutCaptions(m_login), QStringList {});
        QCOMPARE(tabOrder(m_login), (QStringList { "txtUser", "txtPws", "cmdOK", "cmdCancel" }));
        QCOMPARE(tabOrder(m_login), readingOrder(m_login));
    }

    void tenFailuresEndTheProgram()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        gUserName.clear(); // nobody logged in yet
        QVERIFY(openLogin());
        edit("txtPws")->setText(QStringLiteral("Mosel")); // letter case matters
        for (int attempt = 1; attempt <= 9; ++attempt) {
            QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
            QCOMPARE(gw.messages.size(), attempt);
            QCOMPARE(gw.messages.last().prompt,
                QStringLiteral("您输入的用户或密码不正确,请重新输入!\r\n还有%1机会!").arg(10 - attempt));
            QCOMPARE(gw.messages.last().style, 64);
            QVERIFY(gw.endRequests.isEmpty());
        }
        QTRY_VERIFY(edit("txtPws")->hasFocus());
        QCOMPARE(edit("txtPws")->selectedText(), QStringLiteral("Mosel"));
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        QCOMPARE(gw.messages.last().prompt,
            QStringLiteral("连续10没输入正确的用户名或密码,请重新开启程序运行,若在次无法成功登入,请与管理员联系!"));
        QCOMPARE(gw.endRequests, QList<int> { 0 });
        QVERIFY(gUserName.isEmpty());
    }

    void accountRules_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admitted");
        const QString plain = QStringLiteral("Insert into  管理员信息 (管理员名称,密码)values('%1','%2')");
        QTest::newRow("unknown name") << QStringList {} << "nobody"
                                      << "mosel" << false;
        QTest::newRow("two rows for one name")
            << QStringList { plain.arg("twice", "pw"), plain.arg("twice", "pw") } << "twice"
            << "pw" << false;
        QTest::newRow("plain stored password") << QStringList { plain.arg("teacher", "Pa ss") } << "teacher"
                                               << "Pa ss" << true;
        QTest::newRow("plain password, other case") << QStringList { plain.arg("teacher", "Pa ss") } << "teacher"
                                                    << "pa ss" << false;
        QTest::newRow("null password") << QStringList { "Insert into  管理员信息 (管理员名称)values('nopw')" } << "nopw"
                                       << "" << false;
        QTest::newRow("apostrophe in name") << QStringList { plain.arg("O''Neil", "x") } << "O'Neil"
                                            << "x" << true;
    }

    void accountRules()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, admitted);
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        gUserName.clear(); // nobody logged in yet
        env.exec(setup);
        QVERIFY(openLogin());
        edit("txtUser")->setText(name);
        edit("txtPws")->setText(password);
        const int verifications = PasswordHash::verificationCount();
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        // One verification whatever the name: a name that does not exist answers no sooner.
        QCOMPARE(PasswordHash::verificationCount() - verifications, 1);
        QCOMPARE(gUserName.isEmpty(), !admitted);
        QCOMPARE(gw.messages.isEmpty(), admitted);
        if (admitted) {
            // A plain password is replaced by its hash at this login.
            RecordsetPtr rs = gCurrentDb->OpenRecordset(
                QStringLiteral("select 密码 from 管理员信息 where 管理员名称=") + SqlText(name));
            QVERIFY(PasswordHash::isHash(rs->value(0).toString()));
            QVERIFY(PasswordHash::matches(rs->value(0).toString(), password));
        }
    }

    // A password an administrator reset must be replaced before the frame opens: typed twice and not
    // the old one; without a new one there is no login.
    void resetPasswordChangedAtLogin_data()
    {
        QTest::addColumn<QStringList>("tries"); // each: the new password typed twice, or "cancel"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("the old one, then a new one")
            << QStringList { "temp1", "mine2" } << QStringList { "新密码不能与原密码相同,请另选一个密码!" } << true;
        QTest::newRow("cancelled") << QStringList { "cancel" } << QStringList { "必须设置新的密码后才能登录。" }
                                   << false;
    }

    void resetPasswordChangedAtLogin()
    {
        QFETCH(QStringList, tries);
        QFETCH(QStringList, messages);
        QFETCH(bool, admitted);
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"),
                QStringLiteral("第一学期") } });
        {
            DbTransaction tx(gCurrentDb.get());
            QCOMPARE(Accounts::resetPassword(
                         gCurrentDb.get(), QStringLiteral("王老师"), QStringLiteral("temp1"), QStringLiteral("admin")),
                QString());
            tx.commit();
        }
        gUserName.clear(); // nobody logged in yet
        QVERIFY(openLogin());
        edit("txtUser")->setText(QStringLiteral("王老师"));
        edit("txtPws")->setText(QStringLiteral("temp1"));
        QStringList left = tries;
        bool dialogSeen = false;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, answer);
                return;
            }
            dialogSeen = dialog->objectName() == QLatin1String("frmNewPassword");
            while (!left.isEmpty() && dialog->isVisible()) {
                const QString t = left.takeFirst();
                if (t == QLatin1String("cancel")) {
                    dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                    break;
                }
                dialog->findChild<QLineEdit*>(QStringLiteral("txtNewPassword"))->setText(t);
                dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmPassword"))->setText(t);
                dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            }
        };
        QTimer::singleShot(0, answer);
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        QVERIFY(dialogSeen);
        QCOMPARE(gw.prompts(), messages);
        QCOMPARE(gUserName.isEmpty(), !admitted);
        QCOMPARE(Accounts::mustChangePassword(gCurrentDb.get(), QStringLiteral("王老师")), !admitted);
        const QString stored
            = Value::text(QueryValue(QStringLiteral("select 密码 from 管理员信息 where 管理员名称 = '王老师'")));
        QVERIFY(PasswordHash::matches(stored, admitted ? QStringLiteral("mine2") : QStringLiteral("temp1")));
        if (admitted) {
            QTRY_VERIFY(m_login.isNull());
            QCOMPARE(MainWindow::instance()->windowTitle(), QStringLiteral("成绩管理系统 — 王老师（任课教师）"));
        } else {
            QVERIFY(m_login->isVisible());
        }
    }

    void delayGrowsAfterTheTenthFailure_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("nine") << 9 << qint64(0);
        QTest::newRow("ten") << 10 << qint64(5);
        QTest::newRow("eleven") << 11 << qint64(10);
        QTest::newRow("twelve") << 12 << qint64(20);
        QTest::newRow("nineteen") << 19 << qint64(2560);
        QTest::newRow("twenty: at most an hour") << 20 << qint64(3600);
        QTest::newRow("a million") << 1000000 << qint64(3600);
    }

    void delayGrowsAfterTheTenthFailure()
    {
        QFETCH(int, failures);
        QFETCH(qint64, seconds);
        QCOMPARE(LoginAttempts::delayAfter(failures), seconds);
    }

    // Failures per name outlive the run: after ten, the next check waits, and longer after each failure.
    void failuresAreRememberedAcrossRuns()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        gUserName.clear(); // nobody logged in yet
        QDateTime clock(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
        LoginAttempts::setClock([&] { return clock; });
        const auto attempt = [&](const QString& name, const QString& password) {
            gw.clear();
            edit("txtUser")->setText(name);
            edit("txtPws")->setText(password);
            QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
            return gw.prompts().value(0);
        };
        QVERIFY(openLogin());
        for (int i = 0; i < 9; ++i)
            attempt(QStringLiteral("admin"), QStringLiteral("wrong"));
        QVERIFY(
            attempt(QStringLiteral("admin"), QStringLiteral("wrong")).startsWith(QStringLiteral("连续10没输入正确")));
        delete m_login;

        QVERIFY(openLogin()); // the next run, at once: even the right password waits, unchecked and uncounted
        const int verifications = PasswordHash::verificationCount();
        QCOMPARE(attempt(QStringLiteral("admin"), QStringLiteral("mosel")),
            QStringLiteral("用户名“admin”已连续10次登录失败,请5秒后再试!"));
        QCOMPARE(PasswordHash::verificationCount(), verifications);
        QCOMPARE(m_login->failureCount(), 0);
        QCOMPARE(attempt(QStringLiteral("nobody"), QStringLiteral("x")),
            QStringLiteral("您输入的用户或密码不正确,请重新输入!\r\n还有9机会!")); // another name is not held up

        clock = clock.addSecs(5);
        QCOMPARE(attempt(QStringLiteral("admin"), QStringLiteral("wrong")),
            QStringLiteral("您输入的用户或密码不正确,请重新输入!\r\n还有8机会!"));
        QCOMPARE(attempt(QStringLiteral("admin"), QStringLiteral("mosel")),
            QStringLiteral("用户名“admin”已连续11次登录失败,请10秒后再试!"));
        clock = clock.addSecs(9);
        QCOMPARE(attempt(QStringLiteral("admin"), QStringLiteral("mosel")),
            QStringLiteral("用户名“admin”已连续11次登录失败,请1秒后再试!"));
        clock = clock.addSecs(1);
        QCOMPARE(attempt(QStringLiteral("admin"), QStringLiteral("mosel")), QString());
        QCOMPARE(gUserName, QStringLiteral("admin"));
        QCOMPARE(LoginAttempts::failures(QStringLiteral("admin")), 0); // a success forgets them
        QCOMPARE(LoginAttempts::failures(QStringLiteral("nobody")), 1);
        const QFileInfo stored(env.folder() + QStringLiteral("/LoginAttempts.ini"));
        QCOMPARE(int(stored.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), 0);
        LoginAttempts::setClock({});
    }

    // Whatever is typed as names, the record stays small enough to be read, so failures go on being
    // counted: long names, more names than the record holds (oldest out first, a locked-out name
    // kept), and a file grown too large before the record was bounded.
    void attemptsRecordStaysBounded()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/LoginAttempts.ini");
        // A line is "s255=" + a 32-digit digest + ",failures,seconds" + CRLF, under 64 bytes.
        const qint64 bound = 32 + qint64(LoginAttempts::kMaxNames) * 64;
        QDateTime clock(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
        LoginAttempts::setClock([&] { return clock; });

        for (int i = 0; i < 17; ++i)
            LoginAttempts::recordFailure(QString(60000, QChar(u'甲' + i)));
        for (int i = 0; i < LoginAttempts::kFreeFailures; ++i)
            LoginAttempts::recordFailure(QStringLiteral("admin"));
        QCOMPARE(LoginAttempts::failures(QString(60000, u'甲')), 1);
        QCOMPARE(LoginAttempts::waitSeconds(QStringLiteral("admin")), 5);
        QVERIFY2(QFileInfo(path).size() < bound, qPrintable(QString::number(QFileInfo(path).size())));

        const int flood = LoginAttempts::kMaxNames + 100;
        for (int i = 0; i < flood; ++i) {
            clock = clock.addSecs(1);
            LoginAttempts::recordFailure(QStringLiteral("n%1").arg(i));
        }
        QVERIFY2(QFileInfo(path).size() < bound, qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(LoginAttempts::failures(QStringLiteral("admin")), LoginAttempts::kFreeFailures);
        // admin holds one slot; the newest kMaxNames - 1 names of the flood hold the others.
        const int firstKept = flood - (LoginAttempts::kMaxNames - 1);
        QCOMPARE(LoginAttempts::failures(QStringLiteral("n%1").arg(firstKept)), 1);
        QCOMPARE(LoginAttempts::failures(QStringLiteral("n%1").arg(firstKept - 1)), 0);
        QCOMPARE(LoginAttempts::failures(QStringLiteral("n%1").arg(flood - 1)), 1);
        LoginAttempts::recordSuccess(QStringLiteral("admin"));
        QCOMPARE(LoginAttempts::failures(QStringLiteral("admin")), 0);

        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[UserDefault]\r\nu61646d696e=3,0\r\n" + QByteArray(2 * 1024 * 1024, 'a') + "=1\r\n");
        old.close();
        LoginAttempts::recordFailure(QStringLiteral("admin"));
        QCOMPARE(LoginAttempts::failures(QStringLiteral("admin")), 1);
        QVERIFY(QFileInfo(path).size() < bound);
        LoginAttempts::setClock({});
    }

    void emptyNameMatchOpensNothing()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        gUserName.clear(); // nobody logged in yet
        env.exec({ "Insert into  管理员信息 (管理员名称,密码)values('','')" });
        QVERIFY(openLogin());
        edit("txtUser")->clear();
        edit("txtPws")->clear();
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(m_login.isNull());
        QVERIFY(gw.messages.isEmpty());
        QVERIFY(!MainWindow::instance()->isVisible());
    }

    void escapeAndCloseBoxEndTheProgram_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Esc in the password box") << 0;
        QTest::newRow("Esc in the name box") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("cancel button") << 3;
    }

    void escapeAndCloseBoxEndTheProgram()
    {
        QFETCH(int, way);
        TestEnv env;
        ScriptedGateway gw;
        QVERIFY(openLogin());
        if (way == 0)
            QTest::keyClick(edit("txtPws"), Qt::Key_Escape);
        else if (way == 1)
            QTest::keyClick(edit("txtUser"), Qt::Key_Escape);
        else if (way == 2)
            m_login->close();
        else
            QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(gw.endRequests, QList<int> { 0 });
        QTRY_VERIFY(m_login.isNull());
        QVERIFY(gw.inputs.isEmpty()); // the database was never touched
        QVERIFY(!MainWindow::instance()->isVisible());
    }

    void databaseErrorIsReportedAndWindowStays()
    {
        TestEnv env;
        ScriptedGateway gw;
        gw.answerInputs({ "sa", "", "(local)", "../elsewhere" }); // a database name that is refused
        QVERIFY(openLogin());
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        QCOMPARE(gw.messages.size(), 2); // the failure trap, then the login query's own error
        QVERIFY(gw.messages[0].prompt.contains(QStringLiteral("../elsewhere")));
        QVERIFY(gw.messages[1].prompt.contains(QStringLiteral("没有打开")));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
        QVERIFY(!m_login.isNull() && m_login->isVisible());
        QCOMPARE(m_login->failureCount(), 0);
        QVERIFY(gw.endRequests.isEmpty());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
