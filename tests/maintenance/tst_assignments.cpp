#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "maintenance/AssignmentCopyDialog.h"
#include "maintenance/DataGrid.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"
#include "support/TestAccounts.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

// The teaching assignments' edit window: every value it refuses, each with its message and nothing
// written, and the rows that follow a renamed class, subject, term or account.
class TestAssignments : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    static QString count() { return QStringLiteral("select count(*) from 任课安排"); }
    // Every row as 教师|班级名称|科目名称|学期信息, by ID.
    static QStringList rows()
    {
        return queryRowList(QStringLiteral("select 教师, 班级名称, 科目名称, 学期信息 from 任课安排 order by ID"));
    }

private slots:
    // The school of the fixture, a second class and subject, the teacher 王老师 and row 1: 王老师
    // teaches 一班 数学 in 第一学期.
    void init()
    {
        fx.setUp();
        fx.env->exec({ QStringLiteral("Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')"),
            QStringLiteral("Insert into 科目信息 (科目名称) values ('语文')") });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"),
                QStringLiteral("第一学期") } });
    }
    void cleanup()
    {
        fx.tearDown();
        gUserName.clear();
    }

    void rules_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("setup"); // run before the window opens
        QTest::addColumn<QStringList>("inputs"); // 教师, 班级名称, 科目名称, 学期信息
        QTest::addColumn<QStringList>("meanwhile"); // run after typing, before the click
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("focus"); // where a refusal puts the focus; empty: written
        QTest::addColumn<QStringList>("stored"); // every row by ID

        const QString one = QStringLiteral("王老师|一班|数学|第一学期");
        const QStringList second = { "王老师", "二班", "语文", "第二学期" };
        QTest::newRow("added") << QString() << QStringList {} << second << QStringList {}
                               << "新增记录成功,是否继续新增?" << QString()
                               << QStringList { one, "王老师|二班|语文|第二学期" };
        QTest::newRow("an administrator teaches too")
            << QString() << QStringList {} << QStringList { "admin", "一班", "语文", "第一学期" } << QStringList {}
            << "新增记录成功,是否继续新增?" << QString() << QStringList { one, "admin|一班|语文|第一学期" };
        QTest::newRow("saved") << " ID=1" << QStringList {} << QStringList { {}, "二班" } << QStringList {} << QString()
                               << QString() << QStringList { "王老师|二班|数学|第一学期" };
        QTest::newRow("saved as it is") << " ID=1" << QStringList {} << QStringList {} << QStringList {} << QString()
                                        << QString() << QStringList { one };

        QTest::newRow("twice") << QString() << QStringList {} << QStringList { "王老师", "一班", "数学", "第一学期" }
                               << QStringList {}
                               << "任课安排中已有“王老师 一班 数学（第一学期）”(ID=1),同一安排只保存一次!"
                               << "Text2" << QStringList { one };
        QTest::newRow("saved onto another")
            << " ID=2"
            << QStringList { "Insert into 任课安排 (教师,班级名称,科目名称,学期信息) values ('王老师','二班','语文','"
                             "第一学期')" }
            << QStringList { {}, "一班", "数学", "第一学期" } << QStringList {}
            << "任课安排中已有“王老师 一班 数学（第一学期）”(ID=1),同一安排只保存一次!"
            << "Text2" << QStringList { one, "王老师|二班|语文|第一学期" };
        // Added by another program while the window was open: still kept once.
        QTest::newRow("added meanwhile")
            << QString() << QStringList {} << second
            << QStringList { "Insert into 任课安排 (教师,班级名称,科目名称,学期信息) values ('王老师','二班','语文','"
                             "第二学期')" }
            << "任课安排中已有“王老师 二班 语文（第二学期）”(ID=2),同一安排只保存一次!"
            << "Text2" << QStringList { one, "王老师|二班|语文|第二学期" };
        // The combos' lists were read when the window opened; the write reads the names again.
        QTest::newRow("teacher gone meanwhile")
            << QString() << QStringList {} << second
            << QStringList { "delete from 任课安排", "delete from 管理员信息 where 管理员名称='王老师'" }
            << "教师“王老师”不存在,请先在用户管理中添加该账号!"
            << "Text2" << QStringList {};
        QTest::newRow("class gone meanwhile")
            << QString() << QStringList {} << second << QStringList { "delete from 班级信息 where 班级名称='二班'" }
            << "班级“二班”不存在,请先在班级信息中添加该班级!"
            << "Text3" << QStringList { one };
        QTest::newRow("subject gone meanwhile")
            << QString() << QStringList {} << second << QStringList { "delete from 科目信息 where 科目名称='语文'" }
            << "科目“语文”不存在,请先在科目信息中添加该科目!"
            << "Text4" << QStringList { one };
        QTest::newRow("term gone meanwhile") << " ID=1" << QStringList {} << QStringList { {}, {}, {}, "第二学期" }
                                             << QStringList { "delete from 学期信息 where 学期名称='第二学期'" }
                                             << "学期“第二学期”不存在,请先在学期信息中添加该学期!"
                                             << "Text5" << QStringList { one };
        // A combo takes only a text of its list, refused as the user leaves it (here by the click).
        QTest::newRow("term typed that is none")
            << QString() << QStringList {} << QStringList { "王老师", "一班", "数学", "三班" } << QStringList {}
            << "必须选中数据,不可以写入!"
            << "Text5" << QStringList { one };
        QTest::newRow("teacher empty") << QString() << QStringList {} << QStringList { "", "一班", "数学", "第二学期" }
                                       << QStringList {} << "必填项,不允许为空!"
                                       << "Text2" << QStringList { one };
        // The account that saves is read at the click: an administrator made a teacher meanwhile writes nothing.
        QTest::newRow("no longer an administrator")
            << QString() << QStringList {} << second
            << QStringList { "update 管理员信息 set 角色='教务' where 管理员名称='admin'" }
            << "只有管理员可以修改任课安排,admin（教务）不能修改!" << QString("-") << QStringList { one };
        QTest::newRow("account gone") << " ID=1" << QStringList {} << QStringList { {}, "二班" }
                                      << QStringList { "delete from 管理员信息 where 管理员名称='admin'" }
                                      << "账号“admin”已不存在,不能修改任课安排!" << QString("-") << QStringList { one };
    }

    void rules()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, prompt);
        fx.env->exec(setup);
        QFETCH(QString, focus);
        QFETCH(QStringList, stored);
        editRecord(fx, QStringLiteral("rkap"), tag, inputs, meanwhile,
            tag.isEmpty() ? QStringLiteral("cmdAddNew") : QStringLiteral("cmdSave"),
            prompt.isEmpty() ? QStringList {} : QStringList { prompt }, focus);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rows(), stored);
    }

    // An administrator deletes a row; one whose role changed since the window opened deletes nothing.
    void deleting_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("rows");
        QTest::newRow("administrator") << QStringList {} << QStringList { "是否删除该记录?" } << 0;
        QTest::newRow("no longer an administrator")
            << QStringList { "update 管理员信息 set 角色='教务' where 管理员名称='admin'" }
            << QStringList { "只有管理员可以添加、修改或删除任课安排!" } << 1;
    }

    void deleting()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, prompts);
        QFETCH(int, rows);
        fx.ui->answerMessages({ MsgStyle::Yes });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("rkap"), QStringLiteral(" ID=1"));
        fx.env->exec(meanwhile);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelData")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), prompts);
        QCOMPARE(QueryValue(count()).toInt(), rows);
    }

    // A renamed class, subject, term or account takes its assignments along; a class, subject or term
    // named by an assignment alone is not deleted (an account's go with it).
    void namedRecords_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<QString>("question"); // the rows the rename lists
        QTest::addColumn<QString>("row"); // row 1 after the rename
        QTest::addColumn<QString>("deleteRefusal"); // once the students and scores are gone; empty: not tried
        const QString rename = QStringLiteral("%1由“%2”改为“%3”,下列记录将随之改为新的名称:\r\n%4\r\n是否保存?");
        const QString refusal
            = QStringLiteral("%1“%2”仍被下列记录使用,不能删除:\r\n%3\r\n请先将这些记录改到别处或删除。");
        QTest::newRow("class") << "bjxx"
                               << " ID=1"
                               << "三班"
                               << rename.arg(
                                      "班级名称", "一班", "三班", "学生信息(所属班级) 1 条\r\n任课安排(班级名称) 1 条")
                               << "王老师|三班|数学|第一学期"
                               << refusal.arg("班级名称", "三班", "任课安排(班级名称) 1 条");
        QTest::newRow("subject") << "kmxx"
                                 << " ID=1"
                                 << "代数"
                                 << rename.arg("科目名称", "数学", "代数",
                                        "成绩信息(科目名称) 1 条\r\n任课安排(科目名称) 1 条")
                                 << "王老师|一班|代数|第一学期"
                                 << refusal.arg("科目名称", "代数", "任课安排(科目名称) 1 条");
        QTest::newRow("term") << "xqxx"
                              << " ID=1"
                              << "上学期"
                              << rename.arg("学期名称", "第一学期", "上学期",
                                     "成绩信息(学期信息) 1 条\r\n任课安排(学期信息) 1 条")
                              << "王老师|一班|数学|上学期"
                              << refusal.arg("学期名称", "上学期", "任课安排(学期信息) 1 条");
        QTest::newRow("account") << "glyxx"
                                 << " ID=2"
                                 << "王明" << rename.arg("管理员名称", "王老师", "王明", "任课安排(教师) 1 条")
                                 << "王明|一班|数学|第一学期" << QString();
    }

    void namedRecords()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QString, renamed);
        QFETCH(QString, question);
        QFETCH(QString, row);
        QFETCH(QString, deleteRefusal);
        fx.ui->answerMessages({ MsgStyle::Yes });
        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        typeFields(w, { renamed });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { question });
        QCOMPARE(rows(), QStringList { row });

        if (deleteRefusal.isEmpty())
            return;
        fx.env->exec({ QStringLiteral("delete from 学生信息"), QStringLiteral("delete from 成绩信息") });
        fx.ui->messages.clear();
        w = showEditWindow(code, tag);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelData")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { deleteRefusal });
        QCOMPARE(QueryValue(count()).toInt(), 1);
    }

    // A term's assignments copied from the list in one step: from the selected row's term to the next
    // term by default, those already there kept once, a summary; a refusal writes nothing and keeps the
    // window open.
    void copyToAnotherTerm_data()
    {
        QTest::addColumn<QString>("to"); // null: the proposed term
        QTest::addColumn<QStringList>("meanwhile"); // before 复制
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QStringList>("stored"); // the rows after row 3, by ID
        QTest::newRow("to the next term")
            << QString() << QStringList {}
            << "已将学期“第一学期”的 2 条任课安排复制到学期“第二学期”：新增 1 条，已有 1 条（不重复添加）。" << false
            << QStringList { "王老师|二班|语文|第二学期" };
        QTest::newRow("to another term")
            << "第三学期" << QStringList {}
            << "已将学期“第一学期”的 2 条任课安排复制到学期“第三学期”：新增 2 条，已有 0 条（不重复添加）。" << false
            << QStringList { "王老师|一班|数学|第三学期", "王老师|二班|语文|第三学期" };
        QTest::newRow("to its own term") << "第一学期" << QStringList {} << "请选择另一个学期作为复制的目标!" << true
                                         << QStringList {};
        QTest::newRow("term gone meanwhile")
            << QString() << QStringList { "delete from 学期信息 where 学期名称 = '第二学期'" }
            << "学期“第二学期”不存在,请先在学期信息中添加该学期!" << true << QStringList {};
        QTest::newRow("no longer an administrator")
            << QString() << QStringList { "update 管理员信息 set 角色='教务' where 管理员名称='admin'" }
            << "只有管理员可以修改任课安排,admin（教务）不能修改!" << true << QStringList {};
    }

    void copyToAnotherTerm()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, prompt);
        QFETCH(bool, staysOpen);
        QFETCH(QStringList, stored);
        fx.env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('第三学期')"),
            QStringLiteral(
                "Insert into 任课安排 (教师,班级名称,科目名称,学期信息) values ('王老师','二班','语文','第一学期')"),
            QStringLiteral(
                "Insert into 任课安排 (教师,班级名称,科目名称,学期信息) values ('王老师','一班','数学','第二学期')") });
        auto* list = new RecordListWindow(recordKind(QStringLiteral("rkap")));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QTableView* view = list->findChild<DataGrid*>(QStringLiteral("DG"))->view();
        view->setCurrentIndex(view->model()->index(1, 1)); // row 2: 王老师 二班 语文 第一学期
        QStringList proposed;
        bool open = false;
        QTimer::singleShot(0, list, [&] {
            auto* dialog = qobject_cast<AssignmentCopyDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* from = dialog->findChild<QComboBox*>(QStringLiteral("cboFrom"));
            auto* target = dialog->findChild<QComboBox*>(QStringLiteral("cboTo"));
            proposed = { from->currentText(), target->currentText() };
            if (!to.isNull())
                target->setCurrentText(to);
            fx.env->exec(meanwhile);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCopy")), Qt::LeftButton);
            open = dialog->isVisible();
            if (open)
                dialog->reject();
        });
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("cmdCopyTerm")), Qt::LeftButton);
        QCOMPARE(proposed, (QStringList { "第一学期", "第二学期" }));
        QCOMPARE(fx.ui->prompts(), QStringList { prompt });
        QCOMPARE(open, staysOpen);
        QCOMPARE(rows().mid(3), stored);
        // The list shows what was copied.
        QCOMPARE(list->recordset()->RecordCount(), 3 + int(stored.size()));
        delete list;
    }

    // Without a selected row the last term that has assignments is offered, and after the last term
    // no target is proposed.
    void copyProposesTheLastTermWithAssignments()
    {
        fx.env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('第三学期')") });
        AssignmentCopyDialog dialog { QString() };
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboFrom"))->currentText(), QStringLiteral("第一学期"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboTo"))->currentText(), QStringLiteral("第二学期"));
        dialog.findChild<QComboBox*>(QStringLiteral("cboFrom"))->setCurrentText(QStringLiteral("第三学期"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboTo"))->currentIndex(), -1);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCopy")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { "请选择要复制的学期和复制到的学期!" });
    }
};

QTEST_MAIN(TestAssignments)
#include "tst_assignments.moc"
