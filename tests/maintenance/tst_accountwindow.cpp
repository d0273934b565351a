#include "MaintenanceFixture.h"

#include "data/PasswordHash.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"
#include "support/TestAccounts.h"

#include <QListWidget>
#include <QPushButton>

// The account window with its role and scope, 重置密码, and the school's records written by an
// administrator alone, driven as a user would.
class TestAccountWindow : public QObject
{
    Q_OBJECT

    MaintenanceFixture fx;

    static QListWidget* scopeList(QWidget* w) { return w->findChild<QListWidget*>(QStringLiteral("lstScope")); }
    static QStringList listed(QWidget* w)
    {
        QStringList out;
        for (int i = 0; i < scopeList(w)->count(); ++i)
            out << scopeList(w)->item(i)->text();
        return out;
    }
    static void tick(QWidget* w, const QString& text)
    {
        for (int i = 0; i < scopeList(w)->count(); ++i)
            if (scopeList(w)->item(i)->text() == text)
                scopeList(w)->item(i)->setCheckState(Qt::Checked);
    }
    static void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    static QString accountRows(const QString& name)
    {
        return queryRows(
                   QStringLiteral("select coalesce(角色, '管理员'), 须改密码 from 管理员信息 where 管理员名称 = '%1'")
                       .arg(name))
            + u'#'
            + queryRows(
                QStringLiteral("select 范围类别, 范围值 from 账号范围 where 账号 = '%1' order by ID").arg(name));
    }
    static qint64 idOf(const QString& name)
    {
        return QueryValue(QStringLiteral("select ID from 管理员信息 where 管理员名称 = '%1'").arg(name)).toLongLong();
    }

private slots:
    void init()
    {
        fx.setUp();
        fx.env->exec({ "Insert into 班级信息 (班级名称,所属专业,年级) values ('计算机2401班','计算机',2024)" });
    }
    void cleanup() { fx.tearDown(); }

    // A new 班主任 of 一班, then made the leader of the major 计算机: the list offers what the role
    // reads by, and what is stored follows the role.
    void roleAndScopeWritten()
    {
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("glyxx"), QString());
        QVERIFY(!scopeList(w)->isEnabled()); // a 任课教师 reads by the teaching assignments
        typeFields(w, { "赵老师", "first", "班主任" });
        QCOMPARE(listed(w), (QStringList { "班级：一班", "班级：计算机2401班" }));
        QVERIFY(scopeList(w)->isEnabled());
        tick(w, QStringLiteral("班级：一班"));
        fx.ui->answerMessages({ 7 }); // no further account
        click(w, "cmdAddNew");
        QTRY_VERIFY2(!w, qPrintable(fx.ui->prompts().join(u'\n')));
        QCOMPARE(accountRows(QStringLiteral("赵老师")), QStringLiteral("班主任,1#班级,一班"));

        w = showEditWindow(QStringLiteral("glyxx"), QStringLiteral(" ID=%1").arg(idOf(QStringLiteral("赵老师"))));
        QCOMPARE(fieldText(w, 2), QStringLiteral("班主任"));
        QCOMPARE(scopeList(w)->item(0)->checkState(), Qt::Checked);
        typeFields(w, { QString(), QString(), "年级组长/专业负责人" });
        QCOMPARE(listed(w), (QStringList { "专业：计算机", "年级：2024" }));
        tick(w, QStringLiteral("专业：计算机"));
        click(w, "cmdSave");
        QTRY_VERIFY2(!w, qPrintable(fx.ui->prompts().join(u'\n')));
        QCOMPARE(accountRows(QStringLiteral("赵老师")), QStringLiteral("年级组长/专业负责人,1#专业,计算机"));
    }

    // The refusals of the accounts' routine reach the user and leave the window with what was typed.
    void refusalsKeepTheWindow_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("role"); // typed into the role box; null leaves it
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("the last administrator made 教务")
            << "admin"
            << "教务"
            << "cmdSave"
            << "“admin”是最后一个管理员,不能改为其他角色:系统中至少要保留一个管理员!";
        QTest::newRow("a 班主任 without a class") << "王老师"
                                                  << "班主任"
                                                  << "cmdSave"
                                                  << "角色“班主任”须在范围中至少选择一个班级!";
        QTest::newRow("the logged-in account deleted") << "admin" << QString() << "cmdDelData"
                                                       << "不能删除当前登录的账号“admin”!";
    }

    void refusalsKeepTheWindow()
    {
        QFETCH(QString, account);
        QFETCH(QString, role);
        QFETCH(QString, button);
        QFETCH(QString, message);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher);
        const QString before = accountRows(account);
        QPointer<RecordEditWindow> w
            = showEditWindow(QStringLiteral("glyxx"), QStringLiteral(" ID=%1").arg(idOf(account)));
        const QString shown = fieldText(w, 2);
        typeFields(w, { QString(), QString(), role });
        click(w, button.toLatin1().constData());
        QCOMPARE(fx.ui->prompts(), QStringList { message });
        QVERIFY(w && w->isVisible());
        QCOMPARE(fieldText(w, 2), role.isNull() ? shown : role);
        QCOMPARE(accountRows(account), before);
    }

    // 重置密码: typed twice (a mismatch is asked again), then the teacher must choose a new one.
    void passwordReset()
    {
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher);
        QPointer<RecordEditWindow> w
            = showEditWindow(QStringLiteral("glyxx"), QStringLiteral(" ID=%1").arg(idOf(QStringLiteral("王老师"))));
        auto* reset = w->findChild<QPushButton*>(QStringLiteral("cmdResetPassword"));
        QVERIFY(reset->isEnabled());
        int asked = 0;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QCOMPARE(dialog->objectName(), QStringLiteral("frmNewPassword"));
            auto box = [&](const char* name) { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); };
            QCOMPARE(box("txtNewPassword")->echoMode(), QLineEdit::Password);
            box("txtNewPassword")->setText(QStringLiteral("new-1"));
            box("txtConfirmPassword")->setText(QStringLiteral("new-2"));
            click(dialog, "cmdOK");
            asked = int(fx.ui->messages.size());
            QVERIFY(dialog->isVisible()); // asked again
            box("txtConfirmPassword")->setText(QStringLiteral("new-1"));
            click(dialog, "cmdOK");
        });
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(fx.ui->prompts(),
            (QStringList {
                "两次输入的新密码不一致,请重新输入!", "账号“王老师”的密码已重置,该用户下次登录时须设置新的密码。" }));
        QCOMPARE(accountRows(QStringLiteral("王老师")), QStringLiteral("任课教师,1#"));
        QVERIFY(PasswordHash::matches(
            Value::text(QueryValue(QStringLiteral("select 密码 from 管理员信息 where 管理员名称 = '王老师'"))),
            QStringLiteral("new-1")));

        // The administrator's own password is changed from the menu, not reset.
        delete w;
        w = showEditWindow(QStringLiteral("glyxx"), QStringLiteral(" ID=1"));
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdResetPassword"))->isEnabled());
    }

    // Accounts other than administrators see the school's records without 添加, 保存 and 删除, and a
    // save or delete asked for all the same (as a planted call would) is refused with nothing written.
    void onlyAnAdministratorWrites_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        for (const char* role : { "教务", "任课教师" }) {
            for (const auto& [code, table] : { std::pair { "bjxx", "班级信息" }, std::pair { "xsxx", "学生信息" },
                     std::pair { "kmxx", "科目信息" }, std::pair { "xqxx", "学期信息" },
                     std::pair { "zyxx", "专业信息" }, std::pair { "glyxx", "管理员信息" } }) {
                const QString t = QString::fromUtf8(table);
                QTest::addRow("%s %s", role, code)
                    << QString::fromUtf8(role) << QString::fromLatin1(code) << t
                    << (qstrcmp(code, "glyxx") == 0 ? QStringLiteral("只有管理员可以添加、修改或删除账号!")
                                                    : QStringLiteral("只有管理员可以添加、修改或删除%1!").arg(t));
            }
        }
    }

    void onlyAnAdministratorWrites()
    {
        QFETCH(QString, role);
        QFETCH(QString, code);
        QFETCH(QString, table);
        QFETCH(QString, message);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("钱老师"), AccountRoles::fromWord(role).value(),
            { { QStringLiteral("钱老师"), QStringLiteral("一班"), QStringLiteral("数学"),
                QStringLiteral("第一学期") } });
        const QString before = queryRows(QStringLiteral("select * from %1 order by ID").arg(table));
        gUserName = QStringLiteral("钱老师");
        QPointer<RecordEditWindow> w = showEditWindow(code, QStringLiteral(" ID=1"));
        for (const char* b : { "cmdAddNew", "cmdSave", "cmdDelData" })
            QVERIFY2(!w->findChild<QPushButton*>(QString::fromLatin1(b))->isVisible(), b);
        typeFields(w, { QStringLiteral("改名") });
        w->saveRecord(); // a rename is asked about first, then refused as it writes
        QCOMPARE(fx.ui->prompts().last(), message);
        fx.ui->clear();
        w->deleteRecord();
        QCOMPARE(fx.ui->prompts(), QStringList { message });
        QCOMPARE(queryRows(QStringLiteral("select * from %1 order by ID").arg(table)), before);
    }
};

QTEST_MAIN(TestAccountWindow)
#include "tst_accountwindow.moc"
