#include "MaintenanceFixture.h"
#include "support/LayoutChecks.h"
#include "support/LeaversFixture.h"
#include "support/TestAccounts.h"

#include "data/PasswordHash.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <utility>

// The edit windows of the seven kinds: their statements, modes, checks and failures.
class TestEditWindows : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // A window of the school's records reads the account's role right before it writes one.
    static QStringList roleReadBeforeWrite(QStringList statements)
    {
        for (int i = 0; i < statements.size(); ++i)
            if (statements[i].startsWith(QLatin1String("Insert")) || statements[i].startsWith(QLatin1String("Update"))
                || statements[i].startsWith(QLatin1String("delete"))) {
                statements.insert(i, roleRead());
                break;
            }
        return statements;
    }

    QStringList clickRecorded(QWidget* w, const char* button)
    {
        fx.env->recordStatements();
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return withoutBatchKeys(withoutHashes(fx.env->statements));
    }

    // The field that reads first and holds the focus when the window opens: the class window's
    // major stands left of its name.
    static QString firstField(const QString& code)
    {
        return code == QLatin1String("bjxx") ? QStringLiteral("Text3") : QStringLiteral("Text2");
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void buttonStatements_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("staysOpen");

        const QString id1 = QStringLiteral(" ID=1");
        const QList<int> no = { 7 }, yes = { 6 };
        const QStringList keep; // types nothing
        // Adding, and saving a changed name, first look for another record with that name.
        auto lookFor = [](const char* table, const char* column, const char* value, bool others) {
            return QStringLiteral("select ID from %1 where %2 ='%3'%4")
                .arg(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(value),
                    others ? QStringLiteral(" and not (ID=1)") : QString());
        };
        // Record 1 of a class, subject, term, student or major is named by rows of other tables: a rename
        // counts them (when no other record shares the old name), asks, and counts again as it writes
        // them along; a delete counts them and is refused.
        auto named = [&](const char* table, const char* column, const char* old, const QStringList& counts) {
            return QStringList { QStringLiteral("select * from  %1 where  ID=1").arg(QString::fromUtf8(table)),
                lookFor(table, column, old, true) }
            + counts;
        };
        auto count = [](const char* table, const char* column, const char* value) {
            return QStringLiteral("select count(1) from %1 where %2 ='%3'")
                .arg(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(value));
        };
        auto rows = [&](const char* code, const QStringList& addInputs, const QStringList& added,
                        const QStringList& saveInputs, const QStringList& update, const char* table,
                        const QStringList& refusedDelete = {}, const QStringList& deleted = {}) {
            const QString c = QString::fromLatin1(code);
            // The scores' write path and the accounts' routine read the role themselves.
            const bool schoolRecord = c != QLatin1String("cjxx") && c != QLatin1String("glyxx");
            const auto roleRead = [&](const QStringList& statements) {
                return schoolRecord ? roleReadBeforeWrite(statements) : statements;
            };
            QTest::addRow("%s add", code)
                << c << QString() << addInputs << no << "cmdAddNew" << roleRead(added) << false;
            // 保存 reads the record again first: it writes only over what it loaded.
            QTest::addRow("%s save", code)
                << c << id1 << saveInputs << QList<int> {} << "cmdSave"
                << roleRead(
                       QStringList { QStringLiteral("select * from  %1 where  ID=1").arg(QString::fromUtf8(table)) }
                       + update)
                << false;
            // A delete is refused to anyone else before anything is looked at, and checked again as it writes.
            const QStringList roleFirst = schoolRecord ? QStringList { ::roleRead() } : QStringList {};
            if (refusedDelete.isEmpty())
                QTest::addRow("%s delete", code) << c << id1 << keep << yes << "cmdDelData"
                                                 << roleFirst
                        + roleRead(deleted.isEmpty() ? QStringList { QStringLiteral("delete   from %1 where  ID=1")
                                                                         .arg(QString::fromUtf8(table)) }
                                                     : deleted)
                                                 << false;
            else
                QTest::addRow("%s delete", code)
                    << c << id1 << keep << yes << "cmdDelData" << roleFirst + refusedDelete << true;
            QTest::addRow("%s close", code)
                << c << id1 << saveInputs << QList<int> {} << "cmdClose" << QStringList {} << false;
        };
        // The statements of 保存 after the first read: the checks, the question, read and checks again, the writes.
        auto renamed = [&](const char* table, const char* column, const char* to, const QStringList& checks,
                           const QStringList& writes) {
            const QStringList once = QStringList { lookFor(table, column, to, true) } + checks.mid(1);
            return once + QStringList { checks.first() } + once + writes;
        };
        // The class history names classes and terms too; a student's rows of it go with the student.
        const QString classHistoryCount = count("学生班级记录", "班级名称", "一班");
        const QString classAssignments = count("任课安排", "班级名称", "一班");
        // An account's scope names classes and majors by its 范围类别.
        auto scopeCount = [](const char* value, const char* kind) {
            return QStringLiteral("select count(1) from 账号范围 where 范围值 ='%1' and 范围类别 ='%2'")
                .arg(QString::fromUtf8(value), QString::fromUtf8(kind));
        };
        const QString classScopes = scopeCount("一班", "班级");
        const QStringList classNamed = named("班级信息", "班级名称", "一班", { count("学生信息", "所属班级", "一班") });
        rows("bjxx", { "二班", "计算机" },
            { lookFor("班级信息", "班级名称", "二班", false),
                "Insert into  班级信息 (班级名称,所属专业,年级)values('二班','计算机',NULL)" },
            { "  三班 ", "" },
            renamed("班级信息", "班级名称", "三班",
                classNamed
                    + QStringList { count("成绩状态", "班级名称", "一班"), classHistoryCount, classScopes,
                        classAssignments },
                { "Update 班级信息 set 班级名称 ='三班' ,所属专业 ='' ,年级 =NULL  where  ID=1",
                    "Update 学生信息 set 所属班级 ='三班'  where 所属班级 ='一班'" }),
            "班级信息", classNamed + QStringList { classHistoryCount, classScopes, classAssignments });
        // The score window looks for a stored score of its exam before it inserts (its rules have their own
        // suite); a term without exams gets its main exam 期末 first. Every change goes through the one write
        // path: the states of entry read, the row written, then the batch and its records.
        const QString readExams = QStringLiteral(
            "SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM 考试信息 ORDER BY ID");
        auto mainExamMade = [&](const char* term) {
            return QStringList { readExams,
                QStringLiteral("INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES ('期末', "
                               "'%1', '期末', 1, '是')")
                    .arg(QString::fromUtf8(term)),
                readExams };
        };
        auto statesOf = [](const char* exams) {
            return QStringLiteral(
                "select 考试编号, 班级名称, 科目名称, 状态, 设置人, 设置时间 from 成绩状态 where 考试编号 in (%1)")
                .arg(QString::fromLatin1(exams));
        };
        // Saving moves row 1 from 第一学期 (no exam yet: it gets its 期末, exam 2) to 第二学期 (exam 1).
        rows("cjxx", { "101", "数学", "第二学期", "90" },
            QStringList { readExams } + mainExamMade("第二学期")
                + QStringList { "select ID, 分数, 成绩标记 from  成绩信息 where 科目名称 ='数学'and  学期信息 "
                                "='第二学期' "
                                "and 学号 ='101' and (成绩信息.考试编号 IN (1) OR (成绩信息.考试编号 IS NULL AND "
                                "成绩信息.学期信息 IN ('第二学期'))) order by ID",
                    roleRead(), batchStudents({ "101" }, { "第二学期" }), statesOf("1"),
                    "Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "
                    "('101','数学','第二学期',1,'90',NULL)" }
                + batchStatements("admin", "录入", { "('101','数学','第二学期',1,NULL,'90')" }),
            { "101", "数学", "第二学期", "88" },
            QStringList { readExams } + mainExamMade("第二学期") + mainExamMade("第一学期")
                + QStringList { roleRead(), batchStudents({ "101" }, { "第一学期", "第二学期" }), statesOf("1,2"),
                    "Update 成绩信息 set 学号 = '101', 科目名称 = '数学', 学期信息 = '第二学期', 考试编号 = 1, 分数 = "
                    "'88', 成绩标记 = NULL where ID = 1" }
                + batchStatements("admin", "更正",
                    { "('101','数学','第一学期',2,'85',NULL)", "('101','数学','第二学期',1,NULL,'88')" }),
            "成绩信息", {},
            QStringList { "select * from  成绩信息 where  ID=1" } + mainExamMade("第一学期")
                + QStringList { roleRead(), batchStudents({ "101" }, { "第一学期" }), statesOf("1"),
                    "Delete from 成绩信息 where ID in (1)" }
                + batchStatements("admin", "更正", { "('101','数学','第一学期',1,'85',NULL)" }));
        // A subject's full mark is counted for a rename, not for a delete: it goes with the subject.
        const QStringList subjectNamed = named("科目信息", "科目名称", "数学",
            { count("成绩信息", "科目名称", "数学"), count("任课安排", "科目名称", "数学") });
        rows("kmxx", { "语文" },
            { lookFor("科目信息", "科目名称", "语文", false), "Insert into  科目信息 (科目名称)values('语文')" },
            { "物理 " },
            renamed("科目信息", "科目名称", "物理",
                named("科目信息", "科目名称", "数学",
                    { count("成绩信息", "科目名称", "数学"), count("科目满分", "科目名称", "数学"),
                        count("考试权重", "科目名称", "数学"), count("科目等级方案", "科目名称", "数学"),
                        count("成绩状态", "科目名称", "数学"), count("任课安排", "科目名称", "数学") }),
                { "Update 科目信息 set 科目名称 ='物理'  where  ID=1",
                    "Update 成绩信息 set 科目名称 ='物理'  where 科目名称 ='数学'" }),
            "科目信息", subjectNamed);
        const QStringList termNamed = named("学期信息", "学期名称", "第一学期",
            { count("成绩信息", "学期信息", "第一学期"), count("考试信息", "学期信息", "第一学期"),
                count("学生班级记录", "起始学期", "第一学期"), count("学年结转", "新学期", "第一学期"),
                count("任课安排", "学期信息", "第一学期") });
        rows("xqxx", { "第三学期" },
            { lookFor("学期信息", "学期名称", "第三学期", false),
                "Insert into  学期信息 (学期名称)values('第三学期')" },
            { "第九学期" },
            renamed("学期信息", "学期名称", "第九学期", termNamed,
                { "Update 学期信息 set 学期名称 ='第九学期'  where  ID=1",
                    "Update 成绩信息 set 学期信息 ='第九学期'  where 学期信息 ='第一学期'" }),
            "学期信息", termNamed);
        // The student keeps number 101: an unchanged number is not looked for again.
        rows("xsxx", { "102", "李四", "一班" },
            { lookFor("学生信息", "学号", "102", false),
                "Insert into  学生信息 (学号,姓名,所属班级)values('102','李四','一班')" },
            // A changed class asks first whether the history holds the student (then 调班 must record it);
            // a student's record is written only while the student has not left the school.
            { "101", "张三丰", "" },
            { "select count(1) from 学生班级记录 where 学号 = '101'", leftStudentCheck("101"),
                "Update 学生信息 set 学号 ='101' ,姓名 ='张三丰' ,所属班级 =''  where  ID=1" },
            "学生信息", named("学生信息", "学号", "101", { count("成绩信息", "学号", "101") }));
        const QStringList majorNamed = named("专业信息", "专业名称", "计算机",
            { count("班级信息", "所属专业", "计算机"), scopeCount("计算机", "专业") });
        rows("zyxx", { "数学系" },
            { lookFor("专业信息", "专业名称", "数学系", false), "Insert into  专业信息 (专业名称)values('数学系')" },
            { "物理系" },
            renamed("专业信息", "专业名称", "物理系", majorNamed,
                { "Update 专业信息 set 专业名称 ='物理系'  where  ID=1",
                    "Update 班级信息 set 所属专业 ='物理系'  where 所属专业 ='计算机'" }),
            "专业信息", majorNamed);
        // An account is written with its role and scope by the accounts' routine, which reads the actor's
        // role first; a new account is a 任课教师 who chooses a password at the first login. The logged-in
        // account is not deleted: refused before the question.
        const QString readAccount = QStringLiteral("select 管理员名称, 角色, 密码 from 管理员信息 where ID = 1");
        rows("glyxx", { "lisi", "pw2" },
            { lookFor("管理员信息", "管理员名称", "lisi", false), roleRead(),
                "insert into 管理员信息 (管理员名称, 密码, 角色, 须改密码) values ('lisi', '<hash>', '任课教师', 1)",
                "delete from 账号范围 where 账号 = 'lisi'" },
            { "admin", " newpw " },
            { roleRead(), readAccount,
                "update 管理员信息 set 管理员名称 = 'admin', 角色 = '管理员', 密码 = '<hash>', 须改密码 = 0 where ID = "
                "1",
                "delete from 账号范围 where 账号 = 'admin'" },
            "管理员信息",
            { "select * from  管理员信息 where  ID=1", lookFor("管理员信息", "管理员名称", "admin", true), roleRead(),
                readAccount, "select count(1) from 管理员信息 where 管理员名称 = 'admin'" });

        QTest::newRow("add answered yes stays open")
            << "kmxx" << QString() << QStringList { "语文" } << yes << "cmdAddNew"
            << roleReadBeforeWrite(
                   { lookFor("科目信息", "科目名称", "语文", false), "Insert into  科目信息 (科目名称)values('语文')" })
            << true;
        QTest::newRow("delete answered no") << "cjxx" << id1 << keep << no << "cmdDelData" << QStringList {} << true;
        QTest::newRow("edit mode add inserts a second row")
            << "zyxx" << id1 << QStringList { "数学系" } << no << "cmdAddNew"
            << roleReadBeforeWrite({ lookFor("专业信息", "专业名称", "数学系", false),
                   "Insert into  专业信息 (专业名称)values('数学系')" })
            << false;
    }

    void buttonStatements()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QList<int>, answers);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        QFETCH(bool, staysOpen);

        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        typeFields(w, inputs);
        fx.ui->answerMessages(answers);
        QCOMPARE(clickRecorded(w, button.toLatin1().constData()), expected);
        QCOMPARE(!w.isNull() && w->isVisible(), staysOpen);
        QVERIFY2(!fx.ui->prompts().contains(QStringLiteral("必须选中数据,不可以写入!")), "a listed value was refused");

        // What a statement wrote, the database holds; a stored password is its hash.
        if (code == QStringLiteral("glyxx") && button != QStringLiteral("cmdDelData") && !expected.isEmpty()) {
            const QString name = inputs[0].trimmed();
            const QString stored = Value::text(
                QueryValue(QStringLiteral("select 密码 from 管理员信息 where 管理员名称 ='%1'").arg(name)));
            QVERIFY(PasswordHash::matches(stored, inputs[1].trimmed()));
        }
    }

    // Showing a window in edit mode fills the combos' lists and loads its row once, trimmed.
    void editModeLoads_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expectedStatements");
        QTest::addColumn<QStringList>("expectedTexts");
        QTest::newRow("bjxx") << "bjxx"
                              << QStringList { "Select 专业名称 from 专业信息", roleRead(),
                                     "select * from  班级信息 where  ID=1" }
                              << QStringList { "一班", "计算机" };
        QTest::newRow("cjxx")
            << "cjxx"
            // The 学号 box lists the students still at the school of the classes the account sees.
            << QStringList { roleRead(),
                   QStringLiteral("Select 学号 from 学生信息 where ")
                       + ClassHistory::hasNotLeft(QStringLiteral("学号")),
                   "Select 科目名称 from 科目信息", "Select 学期名称 from 学期信息",
                   "SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM 考试信息 "
                   "ORDER BY ID",
                   roleRead(), "select * from  成绩信息 where  ID=1" }
            << QStringList { "101", "数学", "第一学期", "85" };
        QTest::newRow("kmxx") << "kmxx" << QStringList { roleRead(), "select * from  科目信息 where  ID=1" }
                              << QStringList { "数学" };
        QTest::newRow("xqxx") << "xqxx" << QStringList { roleRead(), "select * from  学期信息 where  ID=1" }
                              << QStringList { "第一学期" };
        QTest::newRow("xsxx") << "xsxx"
                              << QStringList { "Select 班级名称 from 班级信息", roleRead(),
                                     "select * from  学生信息 where  ID=1", leftStudentCheck("101") }
                              << QStringList { "101", "张 三", "一班" };
        QTest::newRow("zyxx") << "zyxx" << QStringList { roleRead(), "select * from  专业信息 where  ID=1" }
                              << QStringList { "计算机" };
        QTest::newRow("glyxx shows no password")
            << "glyxx"
            << QStringList { roleRead(), "select * from  管理员信息 where  ID=1",
                   "select 专业名称 from 专业信息 order by 专业名称",
                   "select distinct 年级 from 班级信息 where 年级 is not null order by 年级",
                   "select 班级名称 from 班级信息 order by 班级名称",
                   "select 范围类别, 范围值 from 账号范围 where 账号 = 'admin' order by ID" }
            << QStringList { "admin", "", "管理员" };
    }

    void editModeLoads()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, expectedStatements);
        QFETCH(QStringList, expectedTexts);
        fx.env->exec({ QStringLiteral("Update 学生信息 set 姓名 = '  张 三 ' where ID=1") });
        fx.env->recordStatements();
        RecordEditWindow* w = showEditWindow(code, QStringLiteral(" ID=1"));
        QCOMPARE(fx.env->statements, expectedStatements);
        for (int i = 0; i < expectedTexts.size(); ++i)
            QCOMPARE(fieldText(w, i), expectedTexts[i]);
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdDelData"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), focusTarget(field(w, firstField(code))));
    }

    // Each window as designed: name, caption, client size (twips ÷ 15), the labels in field order and
    // the note; opened from the menu it is empty with 保存 and 删除 disabled.
    void newRecordModeStartsEmpty_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("note");
        QTest::newRow("bjxx") << "bjxx"
                              << "frmbjxxEdit"
                              << "班级信息编辑" << QSize(487, 130)
                              << QStringList { "班级名称(*)", "所属专业(*)", "年级" } << true;
        QTest::newRow("cjxx") << "cjxx"
                              << "frmcjxxEdit"
                              << "成绩信息编辑" << QSize(480, 153)
                              << QStringList { "学号(*)", "科目名称(*)", "学期信息(*)", "分数(*)" } << true;
        QTest::newRow("kmxx") << "kmxx"
                              << "frmkmxxEdit"
                              << "科目信息编辑" << QSize(371, 89) << QStringList { "科目名称(*)" } << false;
        QTest::newRow("xqxx") << "xqxx"
                              << "frmxqxxEdit"
                              << "学期信息编辑" << QSize(332, 58) << QStringList { "学期名称(*)" } << false;
        QTest::newRow("xsxx") << "xsxx"
                              << "frmxsxxEdit"
                              << "学生信息编辑" << QSize(554, 76) << QStringList { "学号(*)", "姓名(*)", "所属班级(*)" }
                              << false;
        QTest::newRow("zyxx") << "zyxx"
                              << "frmzyxxEdit"
                              << "专业信息编辑" << QSize(351, 74) << QStringList { "专业名称(*)" } << false;
        QTest::newRow("glyxx") << "glyxx"
                               << "frmglyxxEdit"
                               << "管理员信息编辑" << QSize(496, 270)
                               << QStringList { "管理员名称(*)", "密码", "角色(*)" } << true;
        QTest::newRow("ksxx") << "ksxx"
                              << "frmksxxEdit"
                              << "考试信息编辑" << QSize(540, 153)
                              << QStringList { "考试名称(*)", "学期信息(*)", "考试类别(*)", "考试日期", "考试顺序(*)",
                                     "主考试" }
                              << true;
    }

    void newRecordModeStartsEmpty()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        QFETCH(QStringList, labels);
        QFETCH(bool, note);
        RecordEditWindow* w = showEditWindow(code, QString());
        QCOMPARE(w->objectName(), window);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), clientSize);
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdDelData"))->isEnabled());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdAddNew"))->isEnabled());
        auto* lblNote = w->findChild<QLabel*>(QStringLiteral("lblNote"));
        QCOMPARE(lblNote != nullptr, note);
        if (lblNote)
            QCOMPARE(lblNote->text(), QStringLiteral("(*)为必填项"));
        QCOMPARE(QApplication::focusWidget(), focusTarget(field(w, firstField(code))));
        for (int i = 0; i < labels.size(); ++i) {
            // A new account starts as a 任课教师, the role most accounts of a school have.
            const bool role = code == QLatin1String("glyxx") && i == 2;
            QCOMPARE(fieldText(w, i), role ? QStringLiteral("任课教师") : QString());
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 2))->text(), labels[i]);
        }
        QVERIFY(!field(w, QStringLiteral("Text%1").arg(labels.size() + 2)));
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        delete w;
    }

    // 添加 answered Yes clears the fields but keeps the record selector: a later 保存 rewrites the edited row.
    void addYesKeepsSelector()
    {
        fx.env->exec({ QStringLiteral("delete from 成绩信息") }); // a subject no score names: its rename asks nothing
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("kmxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "语文" });
        fx.ui->answerMessages({ 6 });
        clickRecorded(w, "cmdAddNew");
        QCOMPARE(fieldText(w, 0), QString());
        QCOMPARE(w->Tag(), QStringLiteral(" ID=1"));
        typeFields(w, { "英语" });
        QCOMPARE(clickRecorded(w, "cmdSave"),
            (QStringList { "select * from  科目信息 where  ID=1",
                "select ID from 科目信息 where 科目名称 ='英语' and not (ID=1)",
                "select ID from 科目信息 where 科目名称 ='数学' and not (ID=1)",
                "select count(1) from 成绩信息 where 科目名称 ='数学'",
                "select count(1) from 科目满分 where 科目名称 ='数学'",
                "select count(1) from 考试权重 where 科目名称 ='数学'",
                "select count(1) from 科目等级方案 where 科目名称 ='数学'",
                "select count(1) from 成绩状态 where 科目名称 ='数学'",
                "select count(1) from 任课安排 where 科目名称 ='数学'", roleRead(),
                "Update 科目信息 set 科目名称 ='英语'  where  ID=1" }));
        QVERIFY(!w);
        QCOMPARE(
            QueryValue(QStringLiteral("select count(*) from 科目信息 where 科目名称 in ('英语','语文')")).toInt(), 2);
    }

    void checksRefuse_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("subject empty") << "kmxx" << QString() << QStringList { "" } << "cmdAddNew"
                                       << "必填项,不允许为空!"
                                       << "Text2";
        QTest::newRow("subject of blanks") << "kmxx" << QString() << QStringList { "   " } << "cmdAddNew"
                                           << "必填项,不允许为空!"
                                           << "Text2";
        QTest::newRow("student name of blanks")
            << "xsxx" << QString() << QStringList { "103", " \u3000 " } << "cmdAddNew"
            << "必填项,不允许为空!"
            << "Text3";
        QTest::newRow("term empty") << "xqxx" << QString() << QStringList { "" } << "cmdAddNew"
                                    << "必填项,不允许为空!"
                                    << "Text2";
        QTest::newRow("major empty") << "zyxx"
                                     << " ID=1" << QStringList { "" } << "cmdSave"
                                     << "必填项,不允许为空!"
                                     << "Text2";
        QTest::newRow("student name empty") << "xsxx" << QString() << QStringList { "103", "" } << "cmdAddNew"
                                            << "必填项,不允许为空!"
                                            << "Text3";
        QTest::newRow("password empty on add") << "glyxx" << QString() << QStringList { "lisi", "" } << "cmdAddNew"
                                               << "必填项 密码 不能为空!"
                                               << "Text3";
        QTest::newRow("password blank") << "glyxx"
                                        << " ID=1" << QStringList { "lisi", "   " } << "cmdAddNew"
                                        << "必填项 密码 不能为空!"
                                        << "Text3";
        QTest::newRow("admin name first") << "glyxx"
                                          << " ID=1" << QStringList { "", "" } << "cmdSave"
                                          << "必填项,不允许为空!"
                                          << "Text2";
    }

    void checksRefuse()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        typeFields(w, inputs);
        QCOMPARE(clickRecorded(w, button.toLatin1().constData()), QStringList {});
        QCOMPARE(fx.ui->prompts(), QStringList { message });
        QCOMPARE(fx.ui->messages.last().style, 64);
        QVERIFY(w && w->isVisible());
        QCOMPARE(QApplication::focusWidget(), field(w, focus));
    }

    // A name (a student's number) another record of the kind already has is refused, naming that
    // record; nothing is written. Unchanged names of records doubled elsewhere still save.
    void duplicatesRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("count"); // rows holding the name afterwards
        QTest::newRow("class") << "bjxx" << QString() << QStringList { "一班", "计算机" } << "cmdAddNew"
                               << "班级信息中已有班级名称为“一班”的记录(ID=1),不允许重复!"
                               << "select count(*) from 班级信息 where 班级名称='一班'";
        QTest::newRow("subject") << "kmxx" << QString() << QStringList { " 数学 " } << "cmdAddNew"
                                 << "科目信息中已有科目名称为“数学”的记录(ID=1),不允许重复!"
                                 << "select count(*) from 科目信息 where 科目名称='数学'";
        QTest::newRow("term") << "xqxx" << QString() << QStringList { "第二学期" } << "cmdAddNew"
                              << "学期信息中已有学期名称为“第二学期”的记录(ID=2),不允许重复!"
                              << "select count(*) from 学期信息 where 学期名称='第二学期'";
        QTest::newRow("major") << "zyxx" << QString() << QStringList { "计算机" } << "cmdAddNew"
                               << "专业信息中已有专业名称为“计算机”的记录(ID=1),不允许重复!"
                               << "select count(*) from 专业信息 where 专业名称='计算机'";
        QTest::newRow("student number") << "xsxx" << QString() << QStringList { "101", "李四", "一班" } << "cmdAddNew"
                                        << "学生信息中已有学号为“101”的记录(ID=1),不允许重复!"
                                        << "select count(*) from 学生信息 where 学号='101'";
        QTest::newRow("second admin") << "glyxx" << QString() << QStringList { "admin", "pw" } << "cmdAddNew"
                                      << "管理员信息中已有管理员名称为“admin”的记录(ID=1),不允许重复!"
                                      << "select count(*) from 管理员信息 where 管理员名称='admin'";
        QTest::newRow("add in edit mode, name as loaded") << "kmxx"
                                                          << " ID=1" << QStringList { QString() } << "cmdAddNew"
                                                          << "科目信息中已有科目名称为“数学”的记录(ID=1),不允许重复!"
                                                          << "select count(*) from 科目信息 where 科目名称='数学'";
        QTest::newRow("save renamed onto another") << "xqxx"
                                                   << " ID=1" << QStringList { "第二学期" } << "cmdSave"
                                                   << "学期信息中已有学期名称为“第二学期”的记录(ID=2),不允许重复!"
                                                   << "select count(*) from 学期信息 where 学期名称='第二学期'";
        QTest::newRow("name differing in case is another")
            << "glyxx" << QString() << QStringList { "Admin", "pw" } << "cmdAddNew" << QString()
            << "select count(*) from 管理员信息 where 管理员名称='Admin'";
        QTest::newRow("doubled elsewhere, saved unchanged")
            << "kmxx"
            << " ID=2" << QStringList { QString() } << "cmdSave" << QString()
            << "select count(*) from 科目信息 where 科目名称='数学'";
    }

    void duplicatesRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, count);
        if (QTest::currentDataTag() == QByteArray("doubled elsewhere, saved unchanged"))
            fx.env->exec({ QStringLiteral("Insert into 科目信息 (科目名称) values ('数学')") }); // made elsewhere
        const int before = QueryValue(count).toInt();
        fx.ui->answerMessages({ 7 });
        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        typeFields(w, inputs);
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY2(!fx.ui->prompts().join(u' ').contains(QStringLiteral("不允许重复")),
                qPrintable(fx.ui->prompts().join(u' ')));
            QCOMPARE(QueryValue(count).toInt(), button == QStringLiteral("cmdAddNew") ? before + 1 : before);
            return;
        }
        QCOMPARE(fx.ui->prompts(), QStringList { message });
        QCOMPARE(fx.ui->messages.last().style, 64);
        QVERIFY(w && w->isVisible());
        QCOMPARE(QApplication::focusWidget(), field(w, QStringLiteral("Text2")));
        QCOMPARE(QueryValue(count).toInt(), before);
    }

    // A rename carries every row that names the record along after one question counting them; a
    // record nothing names, or whose old name another record still holds, is renamed alone unasked.
    void renameCarriesNamingRows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QList<int>>("counts");
        const auto ask = [](const char* column, const char* from, const char* to, const char* rows) {
            return QStringLiteral("%1由“%2”改为“%3”,下列记录将随之改为新的名称:\r\n%4\r\n是否保存?")
                .arg(
                    QString::fromUtf8(column), QString::fromUtf8(from), QString::fromUtf8(to), QString::fromUtf8(rows));
        };
        const QStringList classes = { "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('103','王五','二班')" };
        const QStringList inClasses = { "select count(*) from 学生信息 where 所属班级='三班'",
            "select count(*) from 学生信息 where 所属班级='一班'",
            "select count(*) from 学生信息 where 所属班级='二班'",
            "select count(*) from 班级信息 where 班级名称='三班'" };
        QTest::newRow("class, yes") << "bjxx"
                                    << " ID=1" << classes << QStringList { "三班" } << 6
                                    << ask("班级名称", "一班", "三班", "学生信息(所属班级) 2 条") << inClasses
                                    << QList<int> { 2, 0, 1, 1 };
        QTest::newRow("class, no") << "bjxx"
                                   << " ID=1" << classes << QStringList { "三班" } << 7
                                   << ask("班级名称", "一班", "三班", "学生信息(所属班级) 2 条") << inClasses
                                   << QList<int> { 0, 2, 1, 0 };
        QTest::newRow("student number")
            << "xsxx"
            << " ID=1"
            << QStringList { "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第二学期',90)",
                   "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('1010','数学','第二学期',70)" }
            << QStringList { "201" } << 6 << ask("学号", "101", "201", "成绩信息(学号) 2 条")
            << QStringList { "select count(*) from 成绩信息 where 学号='201'",
                   "select count(*) from 成绩信息 where 学号='101'", "select count(*) from 成绩信息 where 学号='1010'" }
            << QList<int> { 2, 0, 1 };
        QTest::newRow("subject with a full mark")
            << "kmxx"
            << " ID=1" << QStringList { "Insert into 科目满分 (科目名称,满分) values ('数学',150)" }
            << QStringList { "高等数学" } << 6
            << ask("科目名称", "数学", "高等数学", "成绩信息(科目名称) 1 条\r\n科目满分(科目名称) 1 条")
            << QStringList { "select count(*) from 成绩信息 where 科目名称='高等数学'",
                   "select count(*) from 科目满分 where 科目名称='高等数学' and 满分=150",
                   "select count(*) from 科目满分" }
            << QList<int> { 1, 1, 1 };
        // A term's exams and a subject's own weights and level scheme follow a rename too.
        QTest::newRow("term with exams")
            << "xqxx"
            << " ID=1"
            << QStringList { "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values "
                             "('期中','第一学期','期中',1)",
                   "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期末','第一学期','期末',2)",
                   "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期末','第二学期','期末',1)" }
            << QStringList { "上学期" } << 6
            << ask("学期名称", "第一学期", "上学期", "成绩信息(学期信息) 1 条\r\n考试信息(学期信息) 2 条")
            << QStringList { "select count(*) from 考试信息 where 学期信息='上学期'",
                   "select count(*) from 考试信息 where 学期信息='第一学期'",
                   "select count(*) from 考试信息 where 学期信息='第二学期'" }
            << QList<int> { 2, 0, 1 };
        QTest::newRow("subject with its own weights and scheme")
            << "kmxx"
            << " ID=1"
            << QStringList { "Insert into 考试权重 (考试编号,科目名称,权重) values (1,'数学',40)",
                   "Insert into 考试权重 (考试编号,科目名称,权重) values (2,'数学',60)",
                   "Insert into 考试权重 (考试编号,科目名称,权重) values (1,'',100)",
                   "Insert into 科目等级方案 (科目名称,方案编号) values ('数学',2)" }
            << QStringList { "代数" } << 6
            << ask("科目名称", "数学", "代数",
                   "成绩信息(科目名称) 1 条\r\n考试权重(科目名称) 2 条\r\n科目等级方案(科目名称) 1 条")
            << QStringList { "select count(*) from 考试权重 where 科目名称='代数'",
                   "select count(*) from 考试权重 where 科目名称=''",
                   "select count(*) from 科目等级方案 where 科目名称='代数' and 方案编号=2",
                   "select count(*) from 考试权重 where 科目名称='数学'" }
            << QList<int> { 2, 1, 1, 0 };
        QTest::newRow("term") << "xqxx"
                              << " ID=1" << QStringList {} << QStringList { "2024学年第一学期" } << 6
                              << ask("学期名称", "第一学期", "2024学年第一学期", "成绩信息(学期信息) 1 条")
                              << QStringList { "select count(*) from 成绩信息 where 学期信息='2024学年第一学期'" }
                              << QList<int> { 1 };
        QTest::newRow("major") << "zyxx"
                               << " ID=1" << QStringList {} << QStringList { "软件" } << 6
                               << ask("专业名称", "计算机", "软件", "班级信息(所属专业) 1 条")
                               << QStringList { "select count(*) from 班级信息 where 所属专业='软件'" }
                               << QList<int> { 1 };
        // An account's scope names a class or a major by 范围类别: a rename carries the rows of that kind
        // only, and a 年级 (or other kind) of the same text stays.
        const QStringList scopes = { "Insert into 账号范围 (账号,范围类别,范围值) values ('王老师','班级','一班')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('李老师','班级','一班')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('李老师','专业','计算机')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','年级','一班')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','专业','一班')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','班级','计算机')",
            "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','年级','计算机')" };
        QTest::newRow("class in accounts' scopes")
            << "bjxx"
            << " ID=1" << scopes << QStringList { "三班" } << 6
            << ask("班级名称", "一班", "三班", "学生信息(所属班级) 1 条\r\n账号范围(范围值, 范围类别 班级) 2 条")
            << QStringList { "select count(*) from 账号范围 where 范围类别='班级' and 范围值='三班'",
                   "select count(*) from 账号范围 where 范围值='一班'",
                   "select count(*) from 账号范围 where 范围值='计算机'" }
            << QList<int> { 2, 2, 3 };
        QTest::newRow("major in accounts' scopes")
            << "zyxx"
            << " ID=1" << scopes << QStringList { "软件" } << 6
            << ask("专业名称", "计算机", "软件", "班级信息(所属专业) 1 条\r\n账号范围(范围值, 范围类别 专业) 1 条")
            << QStringList { "select count(*) from 账号范围 where 账号='李老师' and 范围类别='专业' and 范围值='软件'",
                   "select count(*) from 账号范围 where 范围值='计算机'",
                   "select count(*) from 账号范围 where 范围值='一班'" }
            << QList<int> { 1, 2, 4 };
        QTest::newRow("named by nothing")
            << "xqxx"
            << " ID=2" << QStringList {} << QStringList { "第三学期" } << 0 << QString()
            << QStringList { "select count(*) from 学期信息 where 学期名称='第三学期'" } << QList<int> { 1 };
        QTest::newRow("old name held by another record")
            << "bjxx"
            << " ID=1" << QStringList { "Insert into 班级信息 (班级名称,所属专业) values ('一班','计算机')" }
            << QStringList { "三班" } << 0 << QString()
            << QStringList { "select count(*) from 学生信息 where 所属班级='一班'",
                   "select count(*) from 班级信息 where 班级名称='三班'" }
            << QList<int> { 1, 1 };
    }

    void renameCarriesNamingRows()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, inputs);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, checks);
        QFETCH(QList<int>, counts);
        fx.env->exec(setup);
        if (answer)
            fx.ui->answerMessages({ answer });
        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        typeFields(w, inputs);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), question.isEmpty() ? QStringList {} : QStringList { question });
        if (!question.isEmpty())
            QCOMPARE(fx.ui->messages.first().style, 36);
        for (int i = 0; i < checks.size(); ++i)
            QVERIFY2(QueryValue(checks[i]).toInt() == counts[i], qPrintable(checks[i]));
        QCOMPARE(!w.isNull() && w->isVisible(), answer == 7); // No keeps the window with the typed name
        if (w)
            QCOMPARE(fieldText(w, 0), inputs.first());
    }

    // A 班主任 of a renamed class and a 专业负责人 of a renamed major still read its scores: the scope
    // rows the account editor writes are the ones a rename carries.
    void renameKeepsScopeOfClassAndMajor()
    {
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::ClassTeacher, {},
            { { ScopeKinds::className, QStringLiteral("一班") } });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"), AccountRole::GradeLeader, {},
            { { ScopeKinds::major, QStringLiteral("计算机") } });
        fx.ui->answerMessages({ 6, 6 });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("bjxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "三班" });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        w = showEditWindow(QStringLiteral("zyxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "软件" });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts().size(), 2);
        for (const char* account : { "王老师", "李老师" }) {
            const AccountScope scope = AccountScope::read(gCurrentDb.get(), QString::fromUtf8(account));
            QVERIFY2(
                scope.mayRead(QStringLiteral("三班"), QStringLiteral("数学"), QStringLiteral("第一学期")), account);
        }
    }

    // Rows that come to name the record while the question is open are asked about again, so that
    // what the user agreed to is what is written.
    void renameAsksAgainWhenRowsChanged()
    {
        bool added = false;
        fx.ui->onMessage = [&](const ScriptedGateway::Message&) {
            if (!std::exchange(added, true))
                fx.env->exec(
                    { QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')") });
        };
        fx.ui->answerMessages({ 6, 6 });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("bjxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "三班" });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        const QStringList prompts = fx.ui->prompts();
        QCOMPARE(prompts.size(), 2);
        QVERIFY(prompts[0].contains(QStringLiteral("学生信息(所属班级) 1 条")));
        QVERIFY(prompts[1].contains(QStringLiteral("学生信息(所属班级) 2 条")));
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 学生信息 where 所属班级='三班'")).toInt(), 2);
        QVERIFY(!w || !w->isVisible());
    }

    // A rename whose carried rows cannot all be written writes nothing: the record keeps its name and
    // every row still names it. A full mark left over under the new name refuses the update.
    void renameWrittenWholeOrNotAtAll()
    {
        fx.env->exec({ QStringLiteral("Insert into 科目满分 (科目名称,满分) values ('数学',150)"),
            QStringLiteral("Insert into 科目满分 (科目名称,满分) values ('物理',120)") });
        fx.ui->answerMessages({ 6 });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("kmxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "物理" });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts().size(), 2); // the question, then the database's refusal
        QCOMPARE(fx.ui->messages.last().style, 64);
        QCOMPARE(
            QueryValue(QStringLiteral("select 科目名称 from 科目信息 where ID=1")).toString(), QStringLiteral("数学"));
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 成绩信息 where 科目名称='数学'")).toInt(), 1);
        QCOMPARE(QueryValue(QStringLiteral("select 满分 from 科目满分 where 科目名称='数学'")).toInt(), 150);
        QVERIFY(w && w->isVisible());
        QCOMPARE(fieldText(w, 0), QStringLiteral("物理"));
    }

    // 删除 of a record that rows of other tables name is refused with their counts before it asks;
    // a subject's full mark does not keep it and goes with it. A name another record still holds
    // keeps naming that one, so the record is deleted alone.
    void deleteOfNamedRecord_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("refusal"); // empty: deleted after the question
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QList<int>>("counts");
        const auto refuse = [](const char* column, const char* name, const char* rows) {
            return QStringLiteral("%1“%2”仍被下列记录使用,不能删除:\r\n%3\r\n请先将这些记录改到别处或删除。")
                .arg(QString::fromUtf8(column), QString::fromUtf8(name), QString::fromUtf8(rows));
        };
        QTest::newRow("major") << "zyxx"
                               << " ID=1" << QStringList {} << refuse("专业名称", "计算机", "班级信息(所属专业) 1 条")
                               << QStringList { "select count(*) from 专业信息" } << QList<int> { 1 };
        QTest::newRow("class")
            << "bjxx"
            << " ID=1" << QStringList { "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')" }
            << refuse("班级名称", "一班", "学生信息(所属班级) 2 条") << QStringList { "select count(*) from 班级信息" }
            << QList<int> { 1 };
        QTest::newRow("student") << "xsxx"
                                 << " ID=1" << QStringList {} << refuse("学号", "101", "成绩信息(学号) 1 条")
                                 << QStringList { "select count(*) from 学生信息" } << QList<int> { 1 };
        QTest::newRow("subject with scores and a full mark")
            << "kmxx"
            << " ID=1" << QStringList { "Insert into 科目满分 (科目名称,满分) values ('数学',150)" }
            << refuse("科目名称", "数学", "成绩信息(科目名称) 1 条")
            << QStringList { "select count(*) from 科目信息", "select count(*) from 科目满分" } << QList<int> { 1, 1 };
        QTest::newRow("term") << "xqxx"
                              << " ID=1" << QStringList {} << refuse("学期名称", "第一学期", "成绩信息(学期信息) 1 条")
                              << QStringList { "select count(*) from 学期信息" } << QList<int> { 2 };
        QTest::newRow("subject with only a full mark")
            << "kmxx"
            << " ID=2"
            << QStringList { "Insert into 科目信息 (科目名称) values ('体育')",
                   "Insert into 科目满分 (科目名称,满分) values ('体育',30)",
                   "Insert into 科目满分 (科目名称,满分) values ('数学',150)" }
            << QString()
            << QStringList { "select count(*) from 科目信息 where 科目名称='体育'",
                   "select count(*) from 科目满分 where 科目名称='体育'", "select count(*) from 科目满分" }
            << QList<int> { 0, 0, 1 };
        QTest::newRow("term with only exams")
            << "xqxx"
            << " ID=2"
            << QStringList { "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values "
                             "('期末','第二学期','期末',1)" }
            << refuse("学期名称", "第二学期", "考试信息(学期信息) 1 条")
            << QStringList { "select count(*) from 学期信息", "select count(*) from 考试信息" } << QList<int> { 2, 1 };
        QTest::newRow("subject with only its own weights and scheme")
            << "kmxx"
            << " ID=2"
            << QStringList { "Insert into 科目信息 (科目名称) values ('体育')",
                   "Insert into 考试权重 (考试编号,科目名称,权重) values (1,'体育',100)",
                   "Insert into 考试权重 (考试编号,科目名称,权重) values (1,'',100)",
                   "Insert into 科目等级方案 (科目名称,方案编号) values ('体育',2)" }
            << QString()
            << QStringList { "select count(*) from 科目信息 where 科目名称='体育'", "select count(*) from 考试权重",
                   "select count(*) from 科目等级方案" }
            << QList<int> { 0, 1, 0 };
        // A class or major an account's scope names is kept until the account no longer names it; a
        // 年级 of the same text names no class.
        QTest::newRow("class named only by a 班主任's scope")
            << "bjxx"
            << " ID=2"
            << QStringList { "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('王老师','班级','二班')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','年级','二班')" }
            << refuse("班级名称", "二班", "账号范围(范围值, 范围类别 班级) 1 条")
            << QStringList { "select count(*) from 班级信息 where 班级名称='二班'", "select count(*) from 账号范围" }
            << QList<int> { 1, 2 };
        QTest::newRow("class whose name only other kinds of scope hold")
            << "bjxx"
            << " ID=2"
            << QStringList { "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','年级','二班')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','专业','二班')" }
            << QString()
            << QStringList { "select count(*) from 班级信息 where 班级名称='二班'", "select count(*) from 账号范围" }
            << QList<int> { 0, 2 };
        QTest::newRow("major named only by a 专业负责人's scope")
            << "zyxx"
            << " ID=2"
            << QStringList { "Insert into 专业信息 (专业名称) values ('软件')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('李老师','专业','软件')",
                   "Insert into 账号范围 (账号,范围类别,范围值) values ('赵老师','班级','软件')" }
            << refuse("专业名称", "软件", "账号范围(范围值, 范围类别 专业) 1 条")
            << QStringList { "select count(*) from 专业信息 where 专业名称='软件'", "select count(*) from 账号范围" }
            << QList<int> { 1, 2 };
        QTest::newRow("name held by another record")
            << "bjxx"
            << " ID=1" << QStringList { "Insert into 班级信息 (班级名称,所属专业) values ('一班','计算机')" }
            << QString()
            << QStringList { "select count(*) from 班级信息 where 班级名称='一班'",
                   "select count(*) from 学生信息 where 所属班级='一班'" }
            << QList<int> { 1, 1 };
    }

    void deleteOfNamedRecord()
    {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(QStringList, setup);
        QFETCH(QString, refusal);
        QFETCH(QStringList, checks);
        QFETCH(QList<int>, counts);
        fx.env->exec(setup);
        fx.ui->answerMessages({ 6 });
        QPointer<RecordEditWindow> w = showEditWindow(code, tag);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelData")), Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(fx.ui->prompts(), QStringList { QStringLiteral("是否删除该记录?") });
            QVERIFY(!w || !w->isVisible());
        } else {
            QCOMPARE(fx.ui->prompts(), QStringList { refusal });
            QCOMPARE(fx.ui->messages.last().style, 64);
            QVERIFY(w && w->isVisible());
        }
        for (int i = 0; i < checks.size(); ++i)
            QVERIFY2(QueryValue(checks[i]).toInt() == counts[i], qPrintable(checks[i]));
    }

    // A class's 年级 is proposed from its name when the name is left with the box empty, a typed one
    // stays; an empty box stores no year, anything but a four-digit year is refused.
    void classGrade_data()
    {
        QTest::addColumn<QString>("typedFirst"); // 年级 typed before the name; null: not
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("shown"); // the 年级 box after the fields were filled
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored"); // typeof and value, empty when nothing was added
        QTest::newRow("proposed") << QString() << QStringList { "软件2401班", "计算机" } << "2024" << QString()
                                  << "integer 2024";
        QTest::newRow("typed first, kept")
            << "2023" << QStringList { "软件2401班", "计算机" } << "2023" << QString() << "integer 2023";
        QTest::newRow("nothing to propose")
            << QString() << QStringList { "实验班", "计算机" } << "" << QString() << "null ";
        QTest::newRow("two digits refused") << QString() << QStringList { "实验班", "计算机", "24" } << "24"
                                            << "年级必须是四位数的入学年份(如 2024),或者留空!" << QString();
        QTest::newRow("not a year refused") << QString() << QStringList { "实验班", "计算机", "二〇二四" } << "二〇二四"
                                            << "年级必须是四位数的入学年份(如 2024),或者留空!" << QString();
    }

    void classGrade()
    {
        QFETCH(QString, typedFirst);
        QFETCH(QStringList, inputs);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        fx.ui->answerMessages({ 7 }); // not another one
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("bjxx"), QString());
        if (!typedFirst.isNull())
            typeInto(field(w, QStringLiteral("Text4")), typedFirst);
        typeFields(w, inputs);
        field(w, QStringLiteral("Text3"))->setFocus(Qt::TabFocusReason); // the name is left in every case
        QCOMPARE(fieldText(w, 2), shown);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAddNew")), Qt::LeftButton);
        const QString row
            = QStringLiteral("select typeof(年级) || ' ' || coalesce(年级, '') from 班级信息 where 班级名称 = '%1'")
                  .arg(inputs.first());
        if (!refusal.isEmpty()) {
            QCOMPARE(fx.ui->prompts(), QStringList { refusal });
            QVERIFY(QueryValue(row).isNull());
            return;
        }
        QCOMPARE(QueryValue(row).toString(), stored);
    }

    // An administrator is renamed without typing the password again: an empty (or blank) password
    // box in edit mode keeps the stored one, and the new name logs in with it.
    void renameKeepsPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void renameKeepsPassword()
    {
        QFETCH(QString, password);
        const QString stored = Value::text(QueryValue(QStringLiteral("select 密码 from 管理员信息 where ID=1")));
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("glyxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "root", password });
        const QStringList statements = clickRecorded(w, "cmdSave");
        QCOMPARE(fx.ui->prompts(), QStringList {});
        QVERIFY2(statements.contains(
                     QStringLiteral("update 管理员信息 set 管理员名称 = 'root', 角色 = '管理员' where ID = 1")),
            qPrintable(statements.join(u'\n')));
        QVERIFY(!w);
        QCOMPARE(gUserName, QStringLiteral("root")); // the logged-in account, renamed, stays logged in
        QCOMPARE(
            Value::text(QueryValue(QStringLiteral("select 密码 from 管理员信息 where 管理员名称='root'"))), stored);
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("mosel")));
    }

    // Values that would break a statement written without quoting are stored and shown back exactly.
    void awkwardValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("only a quote") << "'";
        QTest::newRow("semicolon") << "a;b";
        QTest::newRow("percent") << "50%";
        QTest::newRow("brackets") << "[x]";
        QTest::newRow("pipe") << "a|b";
        QTest::newRow("injection") << "x'); delete from 学生信息; --";
    }

    void awkwardValuesRoundTrip()
    {
        QFETCH(QString, value);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("xsxx"), QString());
        typeFields(w, { "201", value, "" });
        fx.ui->answerMessages({ 7 });
        clickRecorded(w, "cmdAddNew");
        QVERIFY2(!w, qPrintable(fx.ui->prompts().join(u'\n')));
        const QVariant id = QueryValue(QStringLiteral("select ID from 学生信息 where 学号 = '201'"));
        QCOMPARE(
            Value::text(QueryValue(QStringLiteral("select 姓名 from 学生信息 where ID=") + Value::text(id))), value);
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 学生信息")).toInt(), 2);

        w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=") + Value::text(id));
        QCOMPARE(fieldText(w, 1), value);
        // The record read again, whether the student has left, the role read, then rewritten.
        QCOMPARE(clickRecorded(w, "cmdSave").size(), 4);
        QCOMPARE(
            Value::text(QueryValue(QStringLiteral("select 姓名 from 学生信息 where ID=") + Value::text(id))), value);
    }

    void escapeCloses()
    {
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("kmxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "物理" });
        fx.env->recordStatements();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(fx.env->statements, QStringList {});
    }

    // Coming back to the window (after a message box or another program) keeps what the user typed.
    void reactivationKeepsTyping()
    {
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QStringLiteral(" ID=1"));
        typeFields(w, { QString(), QString(), QString(), "77" });
        fx.env->recordStatements();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(fieldText(w, 3), QStringLiteral("77"));
        QCOMPARE(fx.env->statements, QStringList {});
    }

    // Another program deletes or changes the record while it is open: 保存 says so and keeps the
    // user's values (as a new record, or over the other change) or reloads at the user's choice.
    void saveAfterAnotherProgram_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("stored"); // the subjects afterwards
        QTest::addColumn<QString>("shown"); // the window's text afterwards; null when it closed
        const QString gone = QStringLiteral("该记录已被他人删除。\r\n是否将您填写的内容保存为新记录?");
        const QString changed = QStringLiteral("该记录在您打开之后已被他人修改。\r\n是否用您填写的内容覆盖?"
                                               "（选“否”放弃您的修改，重新读取该记录）");
        const QString del = QStringLiteral("delete from 科目信息 where ID=1");
        const QString upd = QStringLiteral("update 科目信息 set 科目名称='化学' where ID=1");
        QTest::newRow("unchanged") << QString() << QList<int> {} << QStringList {} << QStringList { "物理" }
                                   << QString();
        QTest::newRow("deleted, saved as new")
            << del << QList<int> { 6, 7 } << QStringList { gone, "新增记录成功,是否继续新增?" }
            << QStringList { "物理" } << QString();
        QTest::newRow("deleted, kept in the window")
            << del << QList<int> { 7 } << QStringList { gone } << QStringList {} << "物理";
        QTest::newRow("changed, overwritten")
            << upd << QList<int> { 6 } << QStringList { changed } << QStringList { "物理" } << QString();
        QTest::newRow("changed, reloaded")
            << upd << QList<int> { 7 } << QStringList { changed } << QStringList { "化学" } << "化学";
    }

    void saveAfterAnotherProgram()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        fx.env->exec({ QStringLiteral("delete from 成绩信息") }); // a subject no score names: its rename asks nothing
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("kmxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "物理" });
        if (!meanwhile.isEmpty())
            fx.env->exec({ meanwhile });
        fx.ui->answerMessages(answers);
        clickRecorded(w, "cmdSave");
        QCOMPARE(fx.ui->prompts(), prompts);
        QStringList subjects;
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select 科目名称 from 科目信息 order by ID"));
        for (; !rs->Eof(); rs->MoveNext())
            subjects << Value::text(rs->value(0));
        QCOMPARE(subjects, stored);
        QCOMPARE(!w.isNull() && w->isVisible(), !shown.isNull());
        if (!shown.isNull())
            QCOMPARE(fieldText(w, 0), shown);
    }

    // A student who has left opens read-only and says why: the fields as stored, 添加 and 保存 not
    // offered, 删除 still (an administrator's); a student at the school, or back at it, opens as always.
    void leftStudentOpensReadOnly_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("note"); // empty: not read-only
        QTest::newRow("graduated") << "901"
                                   << "毕业生（901）已毕业，其学生信息只读，不能修改。";
        QTest::newRow("left") << "902"
                              << "转出生（902）已转出，其学生信息只读，不能修改。";
        QTest::newRow("came back") << "903"
                                   << "";
        QTest::newRow("present") << "904"
                                 << "";
    }
    void leftStudentOpensReadOnly()
    {
        QFETCH(QString, number);
        QFETCH(QString, note);
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        const QString id
            = Value::text(QueryValue(QStringLiteral("select ID from 学生信息 where 学号 = '%1'").arg(number)));
        RecordEditWindow* w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=") + id);
        QCOMPARE(fieldText(w, 0), number);
        const bool readOnly = !note.isEmpty();
        auto* label = w->findChild<QLabel*>(QStringLiteral("lblReadOnly"));
        QCOMPARE(label && label->isVisible(), readOnly);
        if (readOnly)
            QCOMPARE(label->text(), note);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled(), !readOnly);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cmdAddNew"))->isEnabled(), !readOnly);
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdDelData"))->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit*>(field(w, QStringLiteral("Text3")))->isReadOnly(), readOnly);
        QCOMPARE(field(w, QStringLiteral("Text4"))->isEnabled(), !readOnly);
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        QCOMPARE(overlappingControls(w), QStringList {});
    }

    // A student who leaves while their record is open: 保存 is refused inside the write with the
    // record routine's reason, nothing is written and the window keeps what was typed.
    void saveOfAStudentWhoLeftMeanwhileRefused()
    {
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        const QString id = Value::text(QueryValue(QStringLiteral("select ID from 学生信息 where 学号 = '904'")));
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("xsxx"), QStringLiteral(" ID=") + id);
        typeFields(w, { QString(), QStringLiteral("新名") });
        fx.env->exec(
            { QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('904', '一班', "
                             "'第二学期', '转出')") });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { "在校生（904）已转出，其学生信息只读，不能修改。" });
        QCOMPARE(Value::text(QueryValue(QStringLiteral("select 姓名 from 学生信息 where 学号 = '904'"))),
            QStringLiteral("在校生"));
        QVERIFY(!w.isNull() && w->isVisible());
        QCOMPARE(fieldText(w, 1), QStringLiteral("新名"));
    }

    // The score window's 学号 box offers the students still at the school of the classes the account
    // sees: 101 and 904 in 一班, 903 back in 二班; never 901 and 902, who have left.
    void scoreWindowOffersTheStudentsAtSchoolItSees_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("administrator") << "admin" << QStringList { "101", "903", "904" };
        QTest::newRow("一班's teacher") << "李老师" << QStringList { "101", "904" };
        QTest::newRow("二班's 班主任") << "王老师" << QStringList { "903" };
    }
    void scoreWindowOffersTheStudentsAtSchoolItSees()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, offered);
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" } });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::ClassTeacher, {},
            { { QStringLiteral("班级"), QStringLiteral("二班") } });
        gUserName = account;
        const auto asBefore = qScopeGuard([] { gUserName.clear(); });
        RecordEditWindow* w = showEditWindow(QStringLiteral("cjxx"), QString());
        QStringList items = qobject_cast<DataCombo*>(field(w, QStringLiteral("Text2")))->items();
        items.sort();
        QCOMPARE(items, offered);
    }

    // A failing statement is reported with the provider's description; the window keeps the typed values.
    void databaseErrorKeepsWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "cmdSave";
        QTest::newRow("add") << "cmdAddNew";
        QTest::newRow("delete") << "cmdDelData";
    }

    void databaseErrorKeepsWindow()
    {
        QFETCH(QString, button);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("bjxx"), QStringLiteral(" ID=1"));
        typeFields(w, { "五班", "计算机" });
        fx.env->exec({ QStringLiteral("DROP TABLE 班级信息") });
        clickRecorded(w, button.toLatin1().constData());
        QVERIFY(w && w->isVisible());
        const QStringList prompts = fx.ui->prompts();
        QVERIFY(!prompts.isEmpty());
        QVERIFY2(prompts.last().startsWith(QStringLiteral("数据库操作失败："))
                && prompts.last().contains(QStringLiteral("班级信息")),
            qPrintable(prompts.last()));
        QCOMPARE(fieldText(w, 0), QStringLiteral("五班"));
        QCOMPARE(fieldText(w, 1), QStringLiteral("计算机"));
    }
};

QTEST_MAIN(TestEditWindows)
#include "tst_editwindows.moc"
