#include "data/DbError.h"
#include "data/LoginAttempts.h"
#include "data/SettingsFile.h"
#include "data/Value.h"
#include "shell/AppIcon.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/NumberText.h"
#include "shell/Platform.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The shared routines and the settings file.
class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    void isNumberText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("85") << QVariant("85") << true;
        QTest::newRow("8 5") << QVariant("8 5") << false;
        QTest::newRow("empty") << QVariant("") << true;
        QTest::newRow("minus") << QVariant("-") << true;
        QTest::newRow("two points") << QVariant("1.2.3") << true;
        QTest::newRow("leading blank") << QVariant(" 85") << false;
        QTest::newRow("letters") << QVariant("8a") << false;
    }
    void isNumberText()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(IsNumberText(value), expected);
    }

    // The entry check on its own (the score window runs the character check before it).
    void numberEntryRefusal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString notANumber = QStringLiteral("必须填写数字!");
        const QString tooLarge = QStringLiteral("数字的绝对值不能大于1000000!");
        QTest::newRow("whole") << "85" << QString();
        QTest::newRow("negative half") << "-0.5" << QString();
        QTest::newRow("limit") << "1000000.0" << QString();
        QTest::newRow("past the limit") << "-1000000.0000001" << tooLarge;
        QTest::newRow("final line break") << "85\n" << notANumber;
        QTest::newRow("exponent") << "1e5" << notANumber;
        QTest::newRow("infinity") << "inf" << notANumber;
        QTest::newRow("not a number") << "nan" << notANumber;
        QTest::newRow("blank") << " 85" << notANumber;
    }

    void numberEntryRefusal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QCOMPARE(::numberEntryRefusal(typed), refusal);
    }

    void valToInt_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("84.5") << QVariant(84.5) << 84;
        QTest::newRow("85.5") << QVariant(85.5) << 86;
        QTest::newRow("-2.5") << QVariant(-2.5) << -2;
        QTest::newRow("text 85.5") << QVariant("85.5") << 86;
        QTest::newRow("null") << Value::null() << 0;
        QTest::newRow("empty") << Value::empty() << 0;
        QTest::newRow("empty text") << QVariant("") << 0;
        QTest::newRow("letters") << QVariant("abc") << 0;
        QTest::newRow("40000") << QVariant(40000) << 0;
        QTest::newRow("32767") << QVariant(32767) << 32767;
        QTest::newRow("-32768") << QVariant(-32768) << -32768;
        QTest::newRow("count") << QVariant(qlonglong(12)) << 12;
    }
    void valToInt()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(int(ValToInt(value)), expected);
    }

    // Counts and sums: whole numbers without the 16-bit limit, halves to the even neighbour.
    void valToLong_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("148.5") << QVariant(148.5) << 148LL;
        QTest::newRow("149.5") << QVariant(149.5) << 150LL;
        QTest::newRow("0.5") << QVariant(0.5) << 0LL;
        QTest::newRow("-0.5") << QVariant(-0.5) << 0LL;
        QTest::newRow("-3.5") << QVariant(-3.5) << -4LL;
        QTest::newRow("148.51") << QVariant(148.51) << 149LL;
        QTest::newRow("text 40000.5") << QVariant("40000.5") << 40000LL;
        QTest::newRow("beyond 16 bits") << QVariant(qlonglong(2400000)) << 2400000LL;
        QTest::newRow("null") << Value::null() << 0LL;
        QTest::newRow("letters") << QVariant("abc") << 0LL;
    }
    void valToLong()
    {
        QFETCH(QVariant, value);
        QFETCH(qlonglong, expected);
        QCOMPARE(qlonglong(ValToLong(value)), expected);
    }

    void percentText_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0.0 << "0.00%";
        QTest::newRow("100") << 100.0 << "100.00%";
        QTest::newRow("25") << 25.0 << "25.00%";
        QTest::newRow("12.125 to even") << 12.125 << "12.12%";
        QTest::newRow("12.375 to even") << 12.375 << "12.38%";
        QTest::newRow("a third") << 100.0 / 3 << "33.33%";
    }
    void percentText()
    {
        QFETCH(double, points);
        QFETCH(QString, expected);
        QCOMPARE(PercentText(points), expected);
    }

    void checkRequiredAndClearControls()
    {
        ScriptedGateway gw;
        QWidget form;
        registerForm(&form);
        auto* first = new QLineEdit(&form);
        first->setProperty("Tag", "1");
        auto* optional = new QLineEdit(&form);
        auto* second = new QComboBox(&form);
        second->setEditable(true);
        second->setProperty("Tag", "1");
        auto* third = new QLineEdit(&form);
        third->setProperty("Tag", "1");
        auto* check = new QCheckBox(&form);
        check->setChecked(true);
        form.setProperty("Tag", " ID=5");
        form.show();

        // A text of blanks (a full-width one among them) is as empty as no text.
        first->setText(QStringLiteral(" \u3000\t "));
        QVERIFY(!CheckRequired(&form));
        QCOMPARE(gw.prompts(), QStringList { "必填项,不允许为空!" });
        QCOMPARE(gw.messages[0].style, 64);
        QTRY_VERIFY(first->hasFocus());

        first->setText(QStringLiteral(" a "));
        second->setEditText(QStringLiteral("  "));
        gw.clear();
        QVERIFY(!CheckRequired(&form));
        QCOMPARE(gw.prompts(), QStringList { "必填项,不允许为空!" });
        QTRY_VERIFY(second->hasFocus());

        second->setEditText(QStringLiteral("x"));
        third->setText(QStringLiteral("y"));
        gw.clear();
        QVERIFY(CheckRequired(&form));
        QVERIFY(gw.messages.isEmpty());

        optional->setText(QStringLiteral("z"));
        ClearControls(&form);
        QCOMPARE(first->text(), QString());
        QCOMPARE(optional->text(), QString());
        QCOMPARE(second->currentText(), QString());
        QVERIFY(!check->isChecked());
        QCOMPARE(first->property("Tag").toString(), QStringLiteral("1"));
        QCOMPARE(form.property("Tag").toString(), QStringLiteral(" ID=5"));
    }

    // A database error is explained in Chinese for the common causes, then the database's own text.
    void databaseErrorsExplained_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("explanation");
        const QString busy = QStringLiteral("数据库正被另一个程序使用（已锁定），请稍后再试。");
        const QString readOnly = QStringLiteral("数据库是只读的，无法写入。请检查数据库文件或数据库的写入权限。");
        const QString full = QStringLiteral("磁盘已满（或数据库已达到大小上限），无法写入。");
        const QString number = QStringLiteral("输入的值不是数字。");
        const QString unreachable = QStringLiteral("无法连接数据库服务器，请检查网络和服务器名。");
        const QString login = QStringLiteral("数据库服务器拒绝登录，请检查用户名和密码。");
        QTest::newRow("sqlite busy") << 5 << "database is locked Unable to fetch row" << busy;
        QTest::newRow("sqlite table locked") << 6 << "database table is locked" << busy;
        QTest::newRow("server lock timeout")
            << 1222 << "[FreeTDS][SQL Server]Lock request time out period exceeded." << busy;
        QTest::newRow("sqlite read-only") << 8 << "attempt to write a readonly database" << readOnly;
        QTest::newRow("server read-only")
            << 3906 << "Failed to update database \"DataResult\" because the database is read-only." << readOnly;
        QTest::newRow("sqlite full") << 13 << "database or disk is full" << full;
        QTest::newRow("server full") << 1105 << "Could not allocate space for object 'dbo.成绩信息'" << full;
        QTest::newRow("score check") << 275 << "CHECK constraint failed: 分数必须是数字" << number;
        QTest::newRow("server conversion") << 8114 << "Error converting data type varchar to float." << number;
        QTest::newRow("server unreachable")
            << 0 << "[FreeTDS][SQL Server]Unable to connect to data source" << unreachable;
        QTest::newRow("link lost") << 0 << "[unixODBC][FreeTDS][SQL Server]Communication link failure" << unreachable;
        QTest::newRow("login refused") << 18456 << "[FreeTDS][SQL Server]Login failed for user 'sa'." << login;
        // PostgreSQL's own words (libpq and the server, with their SQLSTATE in the text QPSQL hands over).
        QTest::newRow("pg lock timeout") << 0 << "ERROR:  canceling statement due to lock timeout\n(55P03)" << busy;
        QTest::newRow("pg serialization")
            << 0 << "ERROR:  could not serialize access due to concurrent update\n(40001)"
            << QStringLiteral("另一个用户同时修改了同一批数据，本次修改没有写入，请重试。");
        const QString standby = QStringLiteral(
            "这台数据库服务器只供读取（备用服务器），写入没有执行；写入只能在主服务器上进行。请检查设置 SqlServer "
            "指向的是主服务器（备用服务器只能填在 SqlReadServer）。");
        QTest::newRow("pg standby") << 0 << "ERROR:  cannot execute INSERT in a read-only transaction\n(25006)"
                                    << standby;
        QTest::newRow("pg standby function")
            << 0 << "ERROR:  recovery is in progress\nHINT:  WAL control functions cannot be executed during recovery."
            << standby;
        QTest::newRow("pg statement timeout") << 0 << "ERROR:  canceling statement due to statement timeout\n(57014)"
                                              << QStringLiteral("数据库服务器执行语句超时，请稍后再试。");
        QTest::newRow("pg not a number") << 0
                                         << "ERROR:  invalid input syntax for type double precision: \"1.2.3\"\n(22P02)"
                                         << number;
        QTest::newRow("pg login refused") << 0
                                          << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  "
                                             "password authentication failed for user \"t\""
                                          << login;
        QTest::newRow("pg unreachable") << 0
                                        << "connection to server at \"10.0.0.9\", port 5432 failed: timeout expired"
                                        << unreachable;
        QTest::newRow("pg server gone") << 0 << "server closed the connection unexpectedly" << unreachable;
        // A server's database an earlier version made, not yet brought up to date.
        const QString older = QStringLiteral(
            "数据库的结构比本程序的旧（缺少表或列）。使用数据库服务器时，请数据库管理员运行 “scorebook-db "
            "sqlserver-upgrade”（PostgreSQL：“scorebook-db postgres-upgrade”）打印的语句，把数据库补齐到当前的结构。");
        QTest::newRow("server column missing")
            << 207 << "[FreeTDS][SQL Server]Invalid column name '考试编号'." << older;
        QTest::newRow("pg column missing") << 0 << "ERROR:  column c.考试编号 does not exist\n(42703)" << older;
        QTest::newRow("pg table missing") << 0 << "ERROR:  relation \"考试信息\" does not exist\n(42P01)" << older;
        QTest::newRow("other") << 1 << "no such table: 班级信息" << QString();
    }

    void databaseErrorsExplained()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, explanation);
        ScriptedGateway gw;
        QVERIFY(!guarded([&] { throw DbError(number, text); }));
        const QString expected = explanation.isEmpty()
            ? QStringLiteral("数据库操作失败：") + text
            : QStringLiteral("数据库操作失败：") + explanation + u'\n' + text;
        QCOMPARE(gw.prompts(), QStringList { expected });
    }

    // Whether the desktop can open a workbook is asked of xdg-mime (a stand-in here) for the
    // type's default program, whose .desktop entry must be there too.
    void programForWorkbooks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("entryInstalled");
        QTest::addColumn<bool>("expected");
        QTest::newRow("default program installed") << "calc.desktop" << 0 << true << true;
        QTest::newRow("default program's entry missing") << "calc.desktop" << 0 << false << false;
        QTest::newRow("no default program") << "" << 0 << true << false;
        QTest::newRow("xdg-mime fails") << "calc.desktop" << 4 << true << false;
    }

    void programForWorkbooks()
    {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(bool, entryInstalled);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data/applications")));
        QFile script(dir.path() + QStringLiteral("/bin/xdg-mime"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Answers only the question for the workbook type.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "[ \"$1 $2 $3\" = \"query default "
                                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\" ] || exit 2\n"
                                    "echo '%1'\nexit %2\n")
                         .arg(answer)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (entryInstalled) {
            QFile entry(dir.path() + QStringLiteral("/data/applications/calc.desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=Calc\nExec=calc %f\n");
        }
        const QByteArray path = qgetenv("PATH"), home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("PATH", QFile::encodeName(dir.path() + QStringLiteral("/bin:")) + path);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
        // The system's folders stay behind it: the types of files are known from there.
        qputenv("XDG_DATA_DIRS",
            QFile::encodeName(dir.path() + QStringLiteral("/none:"))
                + (dirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : dirs));
        const bool found = Platform::hasProgramFor(dir.path() + QStringLiteral("/成绩信息-2026-12-24.xlsx"));
        qputenv("PATH", path);
        qputenv("XDG_DATA_HOME", home);
        qputenv("XDG_DATA_DIRS", dirs);
        QCOMPARE(found, expected);
    }

    void markFormCaptionsOnce()
    {
        QWidget a;
        a.setWindowTitle(QStringLiteral("用户登陆"));
        registerForm(&a);
        MarkFormCaptions();
        MarkFormCaptions();
        QCOMPARE(a.windowTitle(), QStringLiteral("用户登陆-") + GetAppTitle());
    }

    void iniFile()
    {
        TestEnv env;
        const QString file = env.folder() + QStringLiteral("/other.ini");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("; a comment\r\n[Other]\r\nSqlUser=nobody\r\n[UserDefault]\r\nSqlServer =  box \r\n");
        }
        QCOMPARE(ReadIni(QStringLiteral("SqlUser"), QVariant(), file), QString());
        QCOMPARE(ReadIni(QStringLiteral("SqlServer"), QVariant(), file), QStringLiteral("box"));
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"), file);
        WriteIni(QStringLiteral("SqlServer"), QString(), file);
        WriteIni(QStringLiteral("Long"), QString(300, u'x'), file);
        QCOMPARE(ReadIni(QStringLiteral("Long"), QVariant(), file).size(), 253);
        QCOMPARE(ReadIni(QStringLiteral("Missing"), QStringLiteral("dflt"), file), QStringLiteral("dflt"));
        QCOMPARE(ReadIni(QStringLiteral("Missing"), QVariant(), file), QStringLiteral("dflt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QStringLiteral(
            "; a comment\r\n[Other]\r\nSqlUser=nobody\r\n[UserDefault]\r\nSqlServer=\r\nSqlUser=sa\r\nLong=")));
        QVERIFY(text.endsWith(QStringLiteral("Missing=dflt\r\n")));
        QVERIFY(AppPath().endsWith(QDir::separator()));
        QCOMPARE(AppPath().count(QDir::separator() + QString(QDir::separator())), 0);
    }

    // On a full disk (here: no file may grow past 0 bytes) a write of the settings or of the
    // lockout's attempts keeps the file as it was, says why, and the values read stay those of the file.
    void iniFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("settings file") << "UserDefault.ini";
        QTest::newRow("login attempts") << "LoginAttempts.ini";
    }
    void iniFileOnAFullDisk()
    {
        QFETCH(QString, fileName);
        TestEnv env;
        const bool attempts = fileName == QLatin1String("LoginAttempts.ini");
        const QString file = env.folder() + u'/' + fileName;
        if (attempts) {
            LoginAttempts::recordFailure(QStringLiteral("admin"));
            LoginAttempts::recordFailure(QStringLiteral("admin"));
        } else {
            WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
            WriteIni(QStringLiteral("SqlServer"), QStringLiteral("box"));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(!before.isEmpty());
        QCOMPARE(takeSettingsWriteProblem(), QString());

        {
            const FileSizeLimit limit(0);
            QVERIFY(limit.isSet());
            if (attempts) {
                LoginAttempts::recordFailure(QStringLiteral("admin"));
            } else {
                QVERIFY(!WriteIni(QStringLiteral("SqlUser"), QString())); // the start-up's failure trap
                QCOMPARE(ReadIni(QStringLiteral("LoginTimeout"), QStringLiteral("15")), QStringLiteral("15"));
            }
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden).filter(fileName), QStringList { fileName });
        const QString problem = takeSettingsWriteProblem();
        QVERIFY2(
            problem.contains(fileName) && problem.contains(QStringLiteral("原来的文件保持不变")), qPrintable(problem));
        QCOMPARE(takeSettingsWriteProblem(), QString()); // told once
        if (attempts)
            QCOMPARE(LoginAttempts::failures(QStringLiteral("admin")), 2);
        else
            QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("sa"));
    }

    // A settings file from an old Windows editor (GBK, a subset of GB18030) keeps its values and is
    // rewritten as UTF-8; a UTF-8 one stays byte for byte.
    void iniFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("UTF-8") << QByteArray("[UserDefault]\r\nSqlUser=sa\r\nSqlDataBase=成绩库\r\n") << "成绩库"
                               << "sa" << false;
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xef\xbb\xbf[UserDefault]\r\nSqlUser=sa\r\nSqlDataBase=成绩库\r\n") << "成绩库"
            << "sa" << false;
        QTest::newRow("GBK") << QByteArray("[UserDefault]\r\nSqlUser=\xd5\xc5\xc0\xcf\xca\xa6\r\nSqlDataBase="
                                           "\xb3\xc9\xbc\xa8\xbf\xe2\r\n")
                             << "成绩库"
                             << "张老师" << true;
        QTest::newRow("GB18030 four-byte character")
            << QByteArray("[UserDefault]\r\nSqlUser=\x95\x32\x82\x36\r\nSqlDataBase=\xb3\xc9\xbc\xa8\xbf\xe2\r\n")
            << "成绩库" << QStringLiteral("\U00020000") << true;
    }

    void iniFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(bool, rewritten);
        TestEnv env;
        {
            QFile f(env.settingsFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(ReadIni(QStringLiteral("SqlDataBase")), database);
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), user);
        QFile f(env.settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (rewritten)
            QCOMPARE(after,
                (QStringLiteral("[UserDefault]\r\nSqlUser=") + user + QStringLiteral("\r\nSqlDataBase=") + database
                    + QStringLiteral("\r\n"))
                    .toUtf8());
        else
            QCOMPARE(after, bytes);
    }

    // A settings file beyond a megabyte is neither read nor overwritten, and the start says why.
    void iniFileSizeBound_data()
    {
        QTest::addColumn<qint64>("padding");
        QTest::addColumn<bool>("read");
        const qint64 content = QByteArray("\r\n[UserDefault]\r\nSqlUser=sa\r\nSqlServer=(local)\r\n").size();
        QTest::newRow("a megabyte") << kMaxSettingsFileBytes - content << true;
        QTest::newRow("a byte more") << kMaxSettingsFileBytes - content + 1 << false;
        QTest::newRow("fifty megabytes") << 50 * kMaxSettingsFileBytes << false;
    }

    void iniFileSizeBound()
    {
        QFETCH(qint64, padding);
        QFETCH(bool, read);
        TestEnv env;
        ScriptedGateway gw;
        {
            QFile f(env.settingsFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(padding, ';'));
            f.write("\r\n[UserDefault]\r\nSqlUser=sa\r\nSqlServer=(local)\r\n");
        }
        const qint64 size = QFileInfo(env.settingsFile()).size();
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), read ? QStringLiteral("sa") : QString());
        QCOMPARE(gCurrentDb->isOpen(), read);
        if (read) {
            QVERIFY(gw.messages.isEmpty());
            return;
        }
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY2(gw.messages[0].prompt.contains(QStringLiteral("太大")), qPrintable(gw.messages[0].prompt));
        QVERIFY(gw.inputs.isEmpty()); // no prompts for settings that are there but too large to read
        QCOMPARE(QFileInfo(env.settingsFile()).size(), size); // not emptied, not rewritten
    }

    // Read once: a key read again comes from memory unless the file changed on disk.
    void iniFileReadOnce()
    {
        TestEnv env;
        WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
        const QDateTime written = QFileInfo(env.settingsFile()).lastModified();
        QFile f(env.settingsFile());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.write("[UserDefault]\r\nSqlUser=xy\r\n"));
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime)); // same size, same time
        f.close();
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("sa"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime)); // another editor's save
        f.close();
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QStringLiteral("xy"));
    }

    // The drawing's rendered sizes are built into the program (no theme icon is installed here).
    void appIconCarriesTheRenderedSizes()
    {
        const QIcon icon = appIcon();
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        QCOMPARE(icon.pixmap(48).toImage().pixelColor(24, 4), QColor(0x24, 0x6e, 0xb9));
    }
};

QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"
