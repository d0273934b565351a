#include "MaintenanceFixture.h"
#include "data/ClassTransfer.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/DataGrid.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"
#include "support/LayoutChecks.h"
#include "support/QueryRows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

// A student's class from their edit window (调班…, 班级记录…) and the history window from the student
// list, with a mistaken 调班 taken back.
class TestStudentClassWindows : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // Runs `drive` on the modal dialog of that name once it is open, during `open`.
    static void whenDialogOpens(
        const QString& name, const std::function<void(QDialog*)>& drive, const std::function<void()>& open)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), name);
            drive(dialog);
            driven = true;
        });
        open();
        QVERIFY(driven);
    }

    static QPushButton* button(QWidget* w, const char* name)
    {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QList<QStringList> historyRows(QDialog* d)
    {
        return d->findChild<CopyableTable*>(QStringLiteral("HistoryTable"))->rows();
    }

private slots:
    void init()
    {
        fx.setUp();
        fx.env->exec({ QStringLiteral("Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')") });
    }
    void cleanup() { fx.tearDown(); }

    // 调班… opens the transfer of the window's student; the window then shows the new class, and a
    // later 保存 finds the record as it is stored.
    void editWindowTransfers()
    {
        RecordEditWindow* w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=1"));
        QVERIFY(button(w, "cmdTransfer")->isVisible());
        QCOMPARE(controlText(field(w, QStringLiteral("Text4"))), QStringLiteral("一班"));
        whenDialogOpens(
            QStringLiteral("frmClassTransfer"),
            [](QDialog* d) {
                QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblStudent"))->text(),
                    QStringLiteral("101 张三（现在 一班）"));
                QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cboClass"))->currentText(), QStringLiteral("二班"));
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            },
            [&] { QTest::mouseClick(button(w, "cmdTransfer"), Qt::LeftButton); });
        QCOMPARE(controlText(field(w, QStringLiteral("Text4"))), QStringLiteral("二班"));
        QCOMPARE(queryRows(QStringLiteral("select 班级名称, 原因 from 学生班级记录 where 学号 = '101' order by ID")),
            QStringLiteral("一班,入学|二班,调班"));

        QTest::mouseClick(button(w, "cmdSave"), Qt::LeftButton);
        QVERIFY2(fx.ui->messages.isEmpty(), qPrintable(fx.ui->messages.value(0).prompt));
        QCOMPARE(queryRows(QStringLiteral("select 姓名, 所属班级 from 学生信息 where 学号 = '101'")),
            QStringLiteral("张三,二班"));
        delete w;
    }

    // Once the history holds the student, 保存 does not change their class behind it: the refusal names
    // 调班…, nothing is written and what was typed stays.
    void saveKeepsTheClassOfAStudentWithHistory()
    {
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { "101", "二班", "第二学期", QDate(2025, 3, 10) }), QString());
        const QString before = queryRows(QStringLiteral("select * from 学生信息 order by ID"))
            + queryRows(QStringLiteral("select * from 学生班级记录 order by ID"));
        RecordEditWindow* w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=1"));
        typeInto(field(w, QStringLiteral("Text4")), QStringLiteral("一班"));
        QTest::mouseClick(button(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(fx.ui->messages.size(), 1);
        QCOMPARE(fx.ui->messages[0].prompt,
            QStringLiteral("该生已有班级记录，所属班级不能在这里直接修改：请用“调班…”选择调入的班级和起始学期。"));
        QCOMPARE(queryRows(QStringLiteral("select * from 学生信息 order by ID"))
                + queryRows(QStringLiteral("select * from 学生班级记录 order by ID")),
            before);
        QCOMPARE(controlText(field(w, QStringLiteral("Text4"))), QStringLiteral("一班"));
        // The name alone may still change.
        typeInto(field(w, QStringLiteral("Text4")), QStringLiteral("二班"));
        typeInto(field(w, QStringLiteral("Text3")), QStringLiteral("张三丰"));
        QTest::mouseClick(button(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(fx.ui->messages.size(), 1);
        QCOMPARE(queryRows(QStringLiteral("select 姓名, 所属班级 from 学生信息 where ID = 1")),
            QStringLiteral("张三丰,二班"));
        delete w;
    }

    // 调班… only for a stored student and an administrator; 班级记录… for any stored student.
    void offeredWhereItMay_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("history");
        QTest::newRow("a stored student, administrator") << " ID=1"
                                                         << "admin" << true << true;
        QTest::newRow("a new record") << ""
                                      << "admin" << false << false;
        QTest::newRow("a stored student, teacher") << " ID=1"
                                                   << "wang" << false << true;
    }

    void offeredWhereItMay()
    {
        QFETCH(QString, tag);
        QFETCH(QString, account);
        QFETCH(bool, transfer);
        QFETCH(bool, history);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("wang"), AccountRole::ClassTeacher, {},
            { { QStringLiteral("班级"), QStringLiteral("一班") } });
        gUserName = account;
        RecordEditWindow* w = showEditWindow(QStringLiteral("xsxx"), tag);
        QCOMPARE(button(w, "cmdTransfer")->isVisible(), transfer);
        QCOMPARE(button(w, "cmdClassHistory")->isVisible(), history);
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        delete w;
        gUserName = QStringLiteral("admin");
    }

    // The list's right-click menu offers 调班… to an administrator only, 班级记录… to anyone; the
    // role is read when the menu opens.
    void listMenuOfferedWhereItMay()
    {
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("wang"), AccountRole::ClassTeacher, {},
            { { QStringLiteral("班级"), QStringLiteral("一班") } });
        auto* list = new RecordListWindow(recordKind(QStringLiteral("xsxx")));
        list->show();
        QVERIFY(QTest::qWaitForWindowActive(list));
        auto* grid = list->findChild<DataGrid*>(QStringLiteral("DG"));
        const auto offered = [&] {
            QStringList shown;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction* a : menu->actions())
                    if (a->isVisible())
                        shown << a->objectName();
                menu->close();
            });
            emit grid->customContextMenuRequested(QPoint(10, 10));
            return shown;
        };
        QCOMPARE(offered(), (QStringList { "actTransfer", "actClassHistory" }));
        gUserName = QStringLiteral("wang");
        QCOMPARE(offered(), QStringList { "actClassHistory" });
        gUserName = QStringLiteral("admin");
        QCOMPARE(offered(), (QStringList { "actTransfer", "actClassHistory" }));
        list->close();
    }

    // From the list's menu: the rows as the history holds them; the 调班 taken back after the question,
    // the list read again.
    void historyFromListTakesBack()
    {
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { "101", "二班", "第二学期", QDate(2025, 3, 10) }), QString());
        auto* list = new RecordListWindow(recordKind(QStringLiteral("xsxx")));
        list->show();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QTableView* view = list->findChild<DataGrid*>(QStringLiteral("DG"))->view();
        view->setCurrentIndex(view->model()->index(0, 1));
        fx.ui->answerMessages({ MsgStyle::Yes });
        whenDialogOpens(
            QStringLiteral("frmClassHistory"),
            [this](QDialog* d) {
                QCOMPARE(historyRows(d),
                    (QList<QStringList> { { "一班", "最初", "第一学期", "入学", "", "" },
                        { "二班", "第二学期", "至今", "调班", "2025-03-10", "" } }));
                QVERIFY(button(d, "cmdTakeBack")->isEnabled());
                QTest::mouseClick(button(d, "cmdTakeBack"), Qt::LeftButton);
                QCOMPARE(fx.ui->messages.size(), 1);
                QCOMPARE(fx.ui->messages[0].prompt,
                    QStringLiteral("撤销该生最近一次调班（第二学期起调入 二班），调回 一班？"));
                QCOMPARE(historyRows(d), (QList<QStringList> { { "一班", "最初", "至今", "入学", "", "" } }));
                QVERIFY(!button(d, "cmdTakeBack")->isEnabled());
                QTest::mouseClick(button(d, "cmdClose"), Qt::LeftButton);
            },
            [&] { list->findChild<QAction*>(QStringLiteral("actClassHistory"))->trigger(); });
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 = '101'")), QStringLiteral("一班"));
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("一班")); // the list read again
        list->close();
    }

    // A refusal from the write is shown; the rows stay as they were.
    void takeBackRefusedIsShown()
    {
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { "101", "二班", "第二学期", QDate(2025, 3, 10) }), QString());
        fx.env->exec({ "insert into 成绩修改批次 (标识, 修改时间, 账号, 来源, 记录数) values ('b1', "
                       "'2025-03-12T02:00:00Z', 'admin', '录入', 1)",
            "insert into 成绩修改记录 (批次编号, 学号, 科目名称, 学期信息, 新值) select ID, '101', '数学', '第二学期', "
            "'80' from 成绩修改批次" });
        const QString before = queryRows(QStringLiteral("select * from 学生班级记录 order by ID"));
        fx.ui->answerMessages({ MsgStyle::Yes });
        RecordEditWindow* w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=1"));
        whenDialogOpens(
            QStringLiteral("frmClassHistory"),
            [this](QDialog* d) {
                QTest::mouseClick(button(d, "cmdTakeBack"), Qt::LeftButton);
                QCOMPARE(fx.ui->messages.size(), 2);
                QCOMPARE(fx.ui->messages[1].prompt,
                    QStringLiteral(
                        "该生调入 二班 以来（2025-03-10 起）已录入成绩，不能撤销这次调班：\n第二学期 数学：1 条"));
                QCOMPARE(historyRows(d).size(), 2);
                QTest::mouseClick(button(d, "cmdClose"), Qt::LeftButton);
            },
            [&] { QTest::mouseClick(button(w, "cmdClassHistory"), Qt::LeftButton); });
        QCOMPARE(queryRows(QStringLiteral("select * from 学生班级记录 order by ID")), before);
        QCOMPARE(controlText(field(w, QStringLiteral("Text4"))), QStringLiteral("二班"));
        delete w;
    }
};

QTEST_MAIN(TestStudentClassWindows)
#include "tst_studentclasswindows.moc"
