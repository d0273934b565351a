#include "data/SettingsFile.h"
#include "data/Value.h"
#include "shell/AppIcon.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/NumberText.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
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

        first->setText(QStringLiteral("   ")); // blanks count as filled
        QVERIFY(!CheckRequired(&form));
        QCOMPARE(gw.prompts(), QStringList { "必填项,不允许为空!" });
        QCOMPARE(gw.messages[0].style, 64);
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
