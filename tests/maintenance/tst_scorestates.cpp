#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreStates.h"
#include "data/SubjectOrder.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ScoreStatesWindow.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "support/OpenWindows.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

// The window of the states of entry, driven as a user does: cells, rows and columns selected,
// buttons pressed, questions and the reason answered; what it wrote read back with queries of
// the test's own.
class TestScoreStates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedGateway> m_gw;
    QPointer<ScoreStatesWindow> m_window;
    qint64 m_final = 0, m_midterm = 0; // 第一学期's 期末 (its main exam) and 期中

    static qint64 examId(const char* name)
    {
        return queryRows(QStringLiteral("select ID from 考试信息 where 学期信息 = '第一学期' and 考试名称 = '%1'")
                             .arg(QString::fromUtf8(name)))
            .toLongLong();
    }
    // 成绩状态's rows of an exam: class, subject, state, set by.
    static QString statesOf(qint64 exam)
    {
        return queryRows(QStringLiteral("select 班级名称, 科目名称, 状态, 设置人 from 成绩状态 where 考试编号 = %1 "
                                        "order by 班级名称, 科目名称")
                             .arg(exam));
    }
    static QString recordsOf(qint64 exam)
    {
        return queryRows(QStringLiteral("select 班级名称, 科目名称, 原状态, 新状态, 账号, 原因 from 成绩状态记录 "
                                        "where 考试编号 = %1 order by ID")
                             .arg(exam));
    }

    void open(const QString& term = QStringLiteral("第一学期"))
    {
        delete m_window;
        m_window = new ScoreStatesWindow;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_window->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(term);
    }
    QTableWidget* table() const { return m_window->states(); }
    void click(const char* button)
    {
        QTest::mouseClick(m_window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // A click on a cell, a row's or a column's header, or the corner, as the user picks.
    void pick(const QString& what)
    {
        QTableWidget* t = table();
        if (what == QLatin1String("all")) {
            QTest::mouseClick(t->findChild<QAbstractButton*>(), Qt::LeftButton);
        } else if (what.startsWith(u'r')) {
            QHeaderView* rows = t->verticalHeader();
            const int r = what.mid(1).toInt();
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                QPoint(rows->width() / 2, rows->sectionViewportPosition(r) + rows->sectionSize(r) / 2));
        } else if (what.startsWith(u'c')) {
            QHeaderView* columns = t->horizontalHeader();
            const int c = what.mid(1).toInt();
            QTest::mouseClick(columns->viewport(), Qt::LeftButton, {},
                QPoint(columns->sectionViewportPosition(c) + columns->sectionSize(c) / 2, columns->height() / 2));
        } else {
            const QStringList at = what.split(u',');
            QTest::mouseClick(
                t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(at[0].toInt(), at[1].toInt())).center());
        }
    }
    QStringList cellTexts() const
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table()->columnCount(); ++c)
                row << table()->item(r, c)->text();
            out << row.join(u',');
        }
        return out;
    }
    static QStringList headers(QTableWidget* t, Qt::Orientation o)
    {
        QStringList out;
        const int n = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
        for (int i = 0; i < n; ++i)
            out << t->model()->headerData(i, o).toString();
        return out;
    }
    static void lock(qint64 exam, const ScoreStateChanges::Cells& cells, const QString& by)
    {
        DbTransaction tx(gCurrentDb.get());
        QString why;
        TestAccounts::add(gCurrentDb.get(), by, AccountRole::AcademicOffice);
        QVERIFY(ScoreStateChanges::lock(gCurrentDb.get(), exam, cells, { by }, &why) >= 0);
        tx.commit();
    }

    // Two classes with students and one without; three subjects in an order of the school's own;
    // 第一学期 with 期中 and 期末 (its main exam), 第二学期 without exams.
    void seed()
    {
        m_env->exec({
            "Insert into 专业信息 (专业名称) values ('计算机')",
            "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
            "Insert into 班级信息 (班级名称,所属专业) values ('一班','计算机')",
            "Insert into 班级信息 (班级名称,所属专业) values ('三班','计算机')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('201','王五','二班')",
            "Insert into 科目信息 (科目名称) values ('数学')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 科目信息 (科目名称) values ('英语')",
            "Insert into 学期信息 (学期名称) values ('第一学期')",
            "Insert into 学期信息 (学期名称) values ('第二学期')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期中','第一学期','期中',1)",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',2,'是')",
        });
        SubjectOrder::store(gCurrentDb.get(), { "语文", "数学", "英语" });
        m_final = examId("期末");
        m_midterm = examId("期中");
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_env->prepare();
        m_gw = std::make_unique<ScriptedGateway>();
        gUserName = QStringLiteral("admin");
        seed();
    }
    void cleanup()
    {
        delete m_window;
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        m_gw.reset();
        gCurrentDb.release();
        m_env.reset();
        gUserName.clear();
    }

    // The classes that have students by name, the subjects in the school's order, each cell's state
    // of the chosen exam with who set it in its tooltip; another exam's states do not show.
    void showsTheExamsStates()
    {
        lock(m_final, { { "一班", "数学" } }, QStringLiteral("教务处"));
        {
            DbTransaction tx(gCurrentDb.get());
            TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"), AccountRole::SubjectTeacher,
                { { {}, "二班", "英语", "第一学期" } });
            ScoreStateChanges::submit(gCurrentDb.get(), m_final, { { "二班", "英语" } }, { "李老师" });
            tx.commit();
        }
        lock(m_midterm, { { "二班", "语文" } }, QStringLiteral("教务处"));
        open();
        QCOMPARE(m_window->findChild<ExamBox*>(QStringLiteral("cboExam"))->currentText(), QStringLiteral("期末"));
        QCOMPARE(headers(table(), Qt::Vertical), QStringList({ "一班", "二班" }));
        QCOMPARE(headers(table(), Qt::Horizontal), QStringList({ "语文", "数学", "英语" }));
        QCOMPARE(cellTexts(), QStringList({ "录入中,已锁定,录入中", "录入中,录入中,已提交" }));
        QVERIFY(table()->item(0, 1)->toolTip().startsWith(QStringLiteral("已锁定：教务处，")));
        QVERIFY(table()->item(1, 2)->toolTip().startsWith(QStringLiteral("已提交：李老师，")));
        QVERIFY(table()->item(0, 0)->toolTip().isEmpty());
        const QColor entering = table()->item(0, 0)->background().color();
        const QColor locked = table()->item(0, 1)->background().color();
        const QColor submitted = table()->item(1, 2)->background().color();
        QVERIFY(entering != locked && locked != submitted && submitted != entering);

        auto* exam = m_window->findChild<ExamBox*>(QStringLiteral("cboExam"));
        exam->setCurrentIndex(exam->findText(QStringLiteral("期中")));
        QCOMPARE(cellTexts(), QStringList({ "录入中,录入中,录入中", "已锁定,录入中,录入中" }));
    }

    // 提交 asks first; No leaves everything as it was, Yes submits the class's entering subjects
    // (a locked one stays locked) and records each change.
    void submitAsksFirst()
    {
        lock(m_final, { { "一班", "数学" } }, QStringLiteral("教务处"));
        open();
        pick(QStringLiteral("r0"));
        m_gw->answerMessages({ MsgStyle::No });
        click("cmdSubmit");
        QCOMPARE(m_gw->messages.size(), 1);
        QCOMPARE(m_gw->messages[0].prompt,
            QStringLiteral(
                "是否确认一班 全部科目（第一学期 期末）的成绩已录入完毕?\n提交后只有管理员可以修改这些成绩。"));
        QCOMPARE(m_gw->messages[0].style, MsgStyle::Question);
        QCOMPARE(statesOf(m_final), QStringLiteral("一班,数学,已锁定,教务处"));

        m_gw->answerMessages({ MsgStyle::Yes });
        click("cmdSubmit");
        QCOMPARE(
            statesOf(m_final), QStringLiteral("一班,数学,已锁定,教务处|一班,英语,已提交,admin|一班,语文,已提交,admin"));
        QCOMPARE(recordsOf(m_final),
            QStringLiteral(
                "一班,数学,录入中,已锁定,教务处,|一班,语文,录入中,已提交,admin,|一班,英语,录入中,已提交,admin,"));
        QCOMPARE(cellTexts(), QStringList({ "已提交,已锁定,已提交", "录入中,录入中,录入中" }));
    }

    // 锁定 takes what is selected: one cell, a whole class, a whole subject or the whole exam.
    void lockTakesTheSelection_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("locked");
        QTest::newRow("cell") << "0,1"
                              << "一班 数学"
                              << "一班,数学";
        QTest::newRow("class") << "r1"
                               << "二班 全部科目"
                               << "二班,数学|二班,英语|二班,语文";
        QTest::newRow("subject") << "c2"
                                 << "英语 全部班级"
                                 << "一班,英语|二班,英语";
        QTest::newRow("exam") << "all"
                              << "全部班级和科目"
                              << "一班,数学|一班,英语|一班,语文|二班,数学|二班,英语|二班,语文";
    }
    void lockTakesTheSelection()
    {
        QFETCH(QString, pick);
        QFETCH(QString, described);
        QFETCH(QString, locked);
        open();
        this->pick(pick);
        m_gw->answerMessages({ MsgStyle::Yes });
        click("cmdLock");
        QCOMPARE(m_gw->messages.size(), 1);
        QCOMPARE(m_gw->messages[0].prompt,
            QStringLiteral("是否锁定%1（第一学期 期末）的成绩?\n锁定后任何人都不能修改，须由管理员重新开放。")
                .arg(described));
        QStringList expected, records;
        for (const QString& cell : locked.split(u'|')) {
            expected << cell + QStringLiteral(",已锁定,admin");
            records << cell + QStringLiteral(",录入中,已锁定,admin,");
        }
        QCOMPARE(statesOf(m_final), expected.join(u'|'));
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 成绩状态记录 where 新状态 = '已锁定'")),
            QString::number(records.size()));
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 成绩状态 where 考试编号 <> %1").arg(m_final)),
            QStringLiteral("0"));
        int shownLocked = 0;
        for (const QString& row : cellTexts())
            shownLocked += int(row.count(QStringLiteral("已锁定")));
        QCOMPARE(shownLocked, int(records.size()));
    }

    // 重新开放 needs a reason: an empty one or a cancelled box is refused and nothing changes; with
    // one, the cells go back to 录入中 and the record keeps it, shown first in the second tab.
    void reopenNeedsAReason()
    {
        lock(m_final, { { "一班", "语文" }, { "一班", "数学" } }, QStringLiteral("教务处"));
        open();
        const QString states = statesOf(m_final), records = recordsOf(m_final);
        pick(QStringLiteral("r0"));
        for (const QString& reason : { QStringLiteral("  "), QString() }) {
            m_gw->messages.clear();
            m_gw->answerInputs({ reason });
            click("cmdReopen");
            QCOMPARE(m_gw->messages.size(), 1);
            QCOMPARE(m_gw->messages[0].prompt, QStringLiteral("重新开放须填写原因。"));
            QCOMPARE(statesOf(m_final), states);
            QCOMPARE(recordsOf(m_final), records);
        }
        QCOMPARE(m_gw->inputs.last().prompt,
            QStringLiteral("重新开放一班 全部科目（第一学期 期末），请填写原因（必填，记入状态变更记录）:"));

        m_gw->messages.clear();
        m_gw->answerInputs({ QStringLiteral("数学成绩录错") });
        pick(QStringLiteral("0,1"));
        click("cmdReopen");
        QCOMPARE(m_gw->messages.size(), 0);
        QCOMPARE(statesOf(m_final), QStringLiteral("一班,语文,已锁定,教务处"));
        QCOMPARE(recordsOf(m_final), records + QStringLiteral("|一班,数学,已锁定,录入中,admin,数学成绩录错"));
        QCOMPARE(cellTexts(), QStringList({ "已锁定,录入中,录入中", "录入中,录入中,录入中" }));
        auto* shown = m_window->findChild<QTableWidget*>(QStringLiteral("gridStateRecords"));
        QCOMPARE(shown->rowCount(), 3);
        QStringList newest;
        for (int c = 1; c < shown->columnCount(); ++c)
            newest << shown->item(0, c)->text();
        QCOMPARE(newest, QStringList({ "一班", "数学", "已锁定", "录入中", "admin", "数学成绩录错" }));

        // Nothing submitted or locked among the selection: nothing to reopen, no reason asked.
        m_gw->inputs.clear();
        pick(QStringLiteral("1,0"));
        click("cmdReopen");
        QVERIFY(m_gw->inputs.isEmpty());
        QCOMPARE(m_gw->messages.last().prompt, QStringLiteral("所选各项都在录入中，不需要重新开放。"));
    }

    // The window's statements through ODBC (the SQLite driver standing in for a server): a class
    // locked, one of its subjects reopened with a reason, the records listed.
    void theActionsThroughOdbc()
    {
        m_env.reset(); // closes the embedded file and empties the login name
        m_env = std::make_unique<TestEnv>();
        m_env->prepareOdbcSqlite();
        gUserName = QStringLiteral("admin");
        seed();
        open();
        QCOMPARE(cellTexts(), QStringList({ "录入中,录入中,录入中", "录入中,录入中,录入中" }));
        pick(QStringLiteral("r1"));
        m_gw->answerMessages({ MsgStyle::Yes });
        click("cmdLock");
        QCOMPARE(
            statesOf(m_final), QStringLiteral("二班,数学,已锁定,admin|二班,英语,已锁定,admin|二班,语文,已锁定,admin"));
        m_gw->answerInputs({ QStringLiteral("补录缺考") });
        pick(QStringLiteral("1,0"));
        click("cmdReopen");
        QCOMPARE(statesOf(m_final), QStringLiteral("二班,数学,已锁定,admin|二班,英语,已锁定,admin"));
        QCOMPARE(cellTexts(), QStringList({ "录入中,录入中,录入中", "录入中,已锁定,已锁定" }));
        auto* shown = m_window->findChild<QTableWidget*>(QStringLiteral("gridStateRecords"));
        QCOMPARE(shown->rowCount(), 4);
        QCOMPARE(shown->item(0, 6)->text(), QStringLiteral("补录缺考"));
        QCOMPARE(shown->item(0, 4)->text(), QStringLiteral("录入中"));
    }

    // A term without exams: its main exam "期末" is made with the first lock, in the same transaction.
    void aTermWithoutExamsGetsItsMainExam()
    {
        open(QStringLiteral("第二学期"));
        QCOMPARE(cellTexts(), QStringList({ "录入中,录入中,录入中", "录入中,录入中,录入中" }));
        pick(QStringLiteral("1,2"));
        m_gw->answerMessages({ MsgStyle::Yes });
        click("cmdLock");
        QCOMPARE(queryRows(QStringLiteral("select e.考试名称, e.主考试, s.班级名称, s.科目名称, s.状态 from 成绩状态 s "
                                          "join 考试信息 e on e.ID = s.考试编号 where e.学期信息 = '第二学期'")),
            QStringLiteral("期末,是,二班,英语,已锁定"));
        QCOMPARE(cellTexts(), QStringList({ "录入中,录入中,录入中", "录入中,录入中,已锁定" }));
    }
};

QTEST_MAIN(TestScoreStates)
#include "tst_scorestates.moc"
