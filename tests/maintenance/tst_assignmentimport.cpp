#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportPreviewModel.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ImportWizard.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"
#include "support/TestAccounts.h"
#include "support/WizardSteps.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

// Importing teaching assignments: each row new, already there (kept once) or refused with its
// reason before anything is written; then the write, whole or not at all.
class TestAssignmentImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;

    // The school of the maintenance suites, a second class and subject, the teachers 王老师 and 李老师,
    // and one assignment: 王老师 teaches 一班 数学 in 第一学期.
    void openSchool(const QString& backend = QStringLiteral("embedded"))
    {
        if (backend == QLatin1String("odbc"))
            env->prepareOdbcSqlite();
        else
            env->prepare();
        seedSchool(*env);
        env->exec({ QStringLiteral("Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')"),
            QStringLiteral("Insert into 科目信息 (科目名称) values ('语文')") });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"),
                QStringLiteral("第一学期") } });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"), AccountRole::ClassTeacher);
    }

    static QStringList stored()
    {
        return queryRowList(QStringLiteral("select 教师, 班级名称, 科目名称, 学期信息 from 任课安排 order by ID"));
    }

    // A row of every kind: one stored already, a new one and its repetition, an unknown teacher, class,
    // subject and term, and a row without a teacher.
    static QString source()
    {
        return QStringLiteral("教师,班级,科目,学期\n"
                              "王老师,一班,数学,第一学期\n"
                              "王老师,二班,语文,第一学期\n"
                              "王老师,二班,语文,第一学期\n"
                              "赵老师,一班,数学,第一学期\n"
                              "李老师,2025级三班,数学,第一学期\n"
                              "李老师,一班,物理,第二学期\n"
                              "李老师,一班,数学,第三学期\n"
                              ",一班,数学,第一学期\n");
    }

    static QStringList described(const ImportPlan& plan)
    {
        QStringList out;
        for (const ImportItem& i : plan.items())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(i.line)
                       .arg(QStringList { "new", "change", "kept", "refused" }[i.status])
                       .arg(i.number, i.second, i.third, i.fourth, i.reason)
                       .trimmed();
        return out;
    }

    static ImportWizard* pasteAndPreview(const QString& text, bool create)
    {
        auto* wizard = new ImportWizard(ImportTarget::Assignments);
        wizard->show();
        wizard->findChild<QPlainTextEdit*>(QStringLiteral("txtPaste"))->setPlainText(text);
        wizard->findChild<QCheckBox*>(QStringLiteral("chkCreate"))->setChecked(create);
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
        if (!stepsDone(*wizard))
            qWarning("the preview did not end");
        return wizard;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        ui = std::make_unique<ScriptedGateway>();
    }
    void cleanup()
    {
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        gUserName.clear();
        ui.reset();
        env.reset();
    }

    // An unknown teacher is refused whether or not the missing names are created; an unknown class,
    // subject or term is refused, or created when ticked.
    void preview_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("counts");
        const QStringList common = { "2 kept 王老师 一班 数学 第一学期 已有此任课安排",
            "3 new 王老师 二班 语文 第一学期", "4 kept 王老师 二班 语文 第一学期 文件中重复（同第 3 行），只保存一次",
            "5 refused 赵老师 一班 数学 第一学期 教师不存在：赵老师（请先在用户管理中添加该账号）" };
        const QString missing = QStringLiteral("9 refused  一班 数学 第一学期 缺少教师");
        QTest::newRow("refused") << false
                                 << common
                + QStringList { "6 refused 李老师 2025级三班 数学 第一学期 班级不存在：2025级三班",
                      "7 refused 李老师 一班 物理 第二学期 科目不存在：物理",
                      "8 refused 李老师 一班 数学 第三学期 学期不存在：第三学期", missing }
                                 << "新增 1，已有 2，拒绝 5";
        QTest::newRow("created") << true
                                 << common
                + QStringList { "6 new 李老师 2025级三班 数学 第一学期 将新建班级“2025级三班”",
                      "7 new 李老师 一班 物理 第二学期 将新建科目“物理”",
                      "8 new 李老师 一班 数学 第三学期 将新建学期“第三学期”", missing }
                                 << "新增 4，已有 2，拒绝 2";
    }

    void preview()
    {
        QFETCH(bool, create);
        QFETCH(QStringList, items);
        QFETCH(QString, counts);
        openSchool();
        QPointer<ImportWizard> w = pasteAndPreview(source(), create);
        QVERIFY(w->plan());
        QCOMPARE(described(*w->plan()), items);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblCounts"))->text(), counts);
        // The preview's table: a row stored already reads 已有; nothing is written yet.
        const QAbstractItemModel* model = w->findChild<QTableView*>(QStringLiteral("gridPreview"))->model();
        QStringList headers, first;
        for (int c = 0; c < model->columnCount(); ++c) {
            headers << model->headerData(c, Qt::Horizontal).toString();
            first << model->index(0, c).data().toString();
        }
        QCOMPARE(headers, (QStringList { "行", "结果", "教师", "班级", "科目", "学期", "原因" }));
        QCOMPARE(first, (QStringList { "2", "已有", "王老师", "一班", "数学", "第一学期", "已有此任课安排" }));
        QCOMPARE(stored(), QStringList { "王老师|一班|数学|第一学期" });
        QCOMPARE(ui->prompts(), QStringList {});
        delete w;
    }

    // The other common headers are matched too, so the preview comes without the mapping page.
    void otherHeaders()
    {
        openSchool();
        QPointer<ImportWizard> w = pasteAndPreview(
            QStringLiteral("任课教师\t班级名称\t科目名称\t学期信息\n李老师\t二班\t数学\t第二学期\n"), false);
        QVERIFY(w->plan());
        QCOMPARE(described(*w->plan()), QStringList { "2 new 李老师 二班 数学 第二学期" });
        delete w;
    }

    // 导入 writes the new rows and the names ticked to be created in one transaction, as the account that
    // imports; a row added meanwhile by another program is still kept once.
    void write_data() { addEngineRows(); }
    void write()
    {
        QFETCH(QString, backend);
        openSchool(backend);
        QPointer<ImportWizard> w = pasteAndPreview(source(), true);
        env->exec({ QStringLiteral(
            "Insert into 任课安排 (教师,班级名称,科目名称,学期信息) values ('李老师','一班','物理','第二学期')") });
        env->exec({ QStringLiteral("Insert into 科目信息 (科目名称) values ('物理')") });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QVERIFY(stepsDone(*w));
        QCOMPARE(
            ui->prompts(), QStringList { "导入完成：新增 3 条任课安排；3 条已有，不重复添加；2 条被拒绝，没有导入。" });
        QCOMPARE(stored(),
            (QStringList { "王老师|一班|数学|第一学期", "李老师|一班|物理|第二学期", "王老师|二班|语文|第一学期",
                "李老师|2025级三班|数学|第一学期", "李老师|一班|数学|第三学期" }));
        // The created class has the grade its name proposes; the subject created meanwhile is there once.
        QCOMPARE(queryRows(QStringLiteral("select 年级 from 班级信息 where 班级名称 = '2025级三班'")), "2025");
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 科目信息 where 科目名称 = '物理'")).toInt(), 1);
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 学期信息 where 学期名称 = '第三学期'")).toInt(), 1);
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
        delete w;
    }

    // A refusal inside the write leaves everything as it was, the names to create included.
    void refusedWritesNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a teacher") << "王老师" << false << QStringList {}
                                   << "只有管理员可以修改任课安排,王老师（任课教师）不能修改!";
        QTest::newRow("teacher deleted after the preview")
            << "admin" << true << QStringList { "delete from 管理员信息 where 管理员名称 = '李老师'" }
            << "教师“李老师”不存在,请先在用户管理中添加该账号!";
    }

    void refusedWritesNothing()
    {
        QFETCH(QString, account);
        QFETCH(bool, create);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, refusal);
        gUserName = account;
        openSchool();
        QPointer<ImportWizard> w = pasteAndPreview(source(), create);
        env->exec(meanwhile);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QVERIFY(stepsDone(*w));
        QCOMPARE(ui->prompts(), QStringList { refusal + "\r\n没有导入任何内容。" });
        QCOMPARE(stored(), QStringList { "王老师|一班|数学|第一学期" });
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 班级信息 where 班级名称 = '2025级三班'")).toInt(), 0);
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 学期信息 where 学期名称 = '第三学期'")).toInt(), 0);
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled()); // to import once allowed
        delete w;
    }
};

QTEST_MAIN(TestAssignmentImport)
#include "tst_assignmentimport.moc"
