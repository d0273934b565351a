#include "MaintenanceFixture.h"

#include "data/ScoreStates.h"
#include "data/Value.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "maintenance/ScoreSavePlan.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"
#include "support/TestAccounts.h"

// What a save of the entry grid writes through the one write path: one batch with a record per
// changed cell, and nothing at all where a class and subject is locked (or submitted, for all but
// an administrator), the typed cells kept.
//
// 一班: 101, 102, 103. 第一学期 has 期中 (1) and 期末 (2, the main exam). The rows, by ID:
//   1  101 数学 期末 85 (stored without an exam: the main exam's)
//   2  101 数学 期中 70
//   3  102 数学 期末 缺考
//   4  102 语文 期末 免考
//   5  103 语文 期末 90
class TestGridSave : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;
    QPointer<ScoreEntryWindow> w;
    ScoreGridModel* m = nullptr;
    ScoreGridView* v = nullptr;

    static constexpr int kMath = 2, kChinese = 3;

    void openSchool(const QString& backend)
    {
        if (backend == QLatin1String("odbc"))
            env->prepareOdbcSqlite();
        else
            env->prepare();
        env->exec({
            "Insert into 班级信息 (班级名称) values ('一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班'),('102','李四','一班'),"
            "('103','王五','一班')",
            "Insert into 科目信息 (科目名称) values ('数学')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 学期信息 (学期名称) values ('第一学期')",
            "Insert into 考试信息 (ID,考试名称,学期信息,考试类别,考试顺序) values (1,'期中','第一学期','期中',1)",
            "Insert into 考试信息 (ID,考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "(2,'期末','第一学期','期末',2,'是')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',85)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "
            "('101','数学','第一学期',1,70,NULL),('102','数学','第一学期',2,NULL,'缺考'),"
            "('102','语文','第一学期',2,NULL,'免考'),('103','语文','第一学期',2,90,NULL)",
        });
        TestAccounts::add(gCurrentDb.get(), gUserName, AccountRole::Administrator);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" } });
        w = new ScoreEntryWindow;
        m = w->model();
        v = w->grid();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        auto* exams = w->findChild<ExamBox*>(QStringLiteral("cboExam"));
        exams->setCurrentIndex(exams->findText(QStringLiteral("期末")));
        w->loadScores();
        QCOMPARE(m->content().subjects, (QStringList { "数学", "语文" }));
        v->setFocus();
    }

    // Types into a cell as a user does (the first key opens the editor); empty text clears it.
    void enter(int row, int column, const QString& text)
    {
        v->setCurrentIndex(m->index(row, column));
        if (text.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            return;
        }
        for (const QChar ch : text)
            typeText(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Every score row as "ID,学号,科目,考试,分数,标记".
    static QStringList scores()
    {
        return queryRows(
            QStringLiteral("select ID, 学号, 科目名称, 考试编号, 分数, 成绩标记 from 成绩信息 order by ID"))
            .split(u'|');
    }
    // Every record with its batch's source, account and count, in the order written.
    static QStringList records()
    {
        return queryRows(QStringLiteral("select b.来源, b.账号, b.记录数, r.学号, r.科目名称, r.学期信息, r.考试编号, "
                                        "r.原值, r.新值 from 成绩修改记录 r join 成绩修改批次 b on b.ID = r.批次编号 "
                                        "order by r.ID"))
            .split(u'|');
    }

    // Another program (sqlite3, another copy of the program) sets 一班 数学's state in the 期末.
    static void setMathState(const char* state)
    {
        gCurrentDb->ExeSql(
            QStringLiteral("Insert into 成绩状态 (考试编号,班级名称,科目名称,状态,设置人,设置时间) values "
                           "(2,'一班','数学','%1','教务处','2026-01-05T08:00:00Z')")
                .arg(QString::fromUtf8(state)));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        ui = std::make_unique<ScriptedGateway>();
        gUserName = QStringLiteral("李老师");
    }

    void cleanup()
    {
        delete w.data();
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        gUserName.clear();
        ui.reset();
        env.reset();
    }

    // Changed, marked, cleared and added cells: one batch 批量录入 with one record each, old → new as the
    // grid showed them; the 期中's row and the unchanged cells have none.
    void aSaveIsOneBatchWithARecordPerChangedCell_data() { addEngineRows(); }
    void aSaveIsOneBatchWithARecordPerChangedCell()
    {
        QFETCH(QString, backend);
        openSchool(backend);
        enter(0, kMath, QStringLiteral("88")); // 85 → 88
        enter(1, kMath, QStringLiteral("60")); // 缺考 → 60
        enter(1, kChinese, QString()); // 免考 → none
        enter(2, kMath, QStringLiteral("作")); // none → 作弊
        enter(2, kChinese, QStringLiteral("缓")); // 90 → 缓考
        ui->answerMessages({ MsgStyle::Yes, MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(ui->prompts(),
            (QStringList { "将删除 1 个已保存的成绩（清空的格子），是否继续?",
                "保存完成：新增 1 个、修改 3 个、删除 1 个成绩。" }));
        QCOMPARE(records(),
            (QStringList { "批量录入,李老师,5,101,数学,第一学期,2,85,88",
                "批量录入,李老师,5,102,数学,第一学期,2,缺考,60", "批量录入,李老师,5,102,语文,第一学期,2,免考,",
                "批量录入,李老师,5,103,数学,第一学期,2,,作弊", "批量录入,李老师,5,103,语文,第一学期,2,90,缓考" }));
        QCOMPARE(scores(),
            (QStringList { "1,101,数学,2,88,", "2,101,数学,1,70,", "3,102,数学,2,60,", "5,103,语文,2,,缓考",
                "6,103,数学,2,,作弊" }));
    }

    // A lock set after the grid was loaded, found when 保存 is pressed or, once the question about the
    // cleared cell is answered, inside the write: the refusal names it and counts the refused changes;
    // nothing is written (the open 语文 cell neither), and the grid keeps every typed cell as changed.
    // Reopened, the same cells save.
    void aLockRefusesTheWholeSave_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("whileAsked");
        for (const char* backend : { "embedded", "odbc" }) {
            QTest::addRow("%s, locked before 保存", backend) << QString::fromLatin1(backend) << false;
            QTest::addRow("%s, locked while asked", backend) << QString::fromLatin1(backend) << true;
        }
    }
    void aLockRefusesTheWholeSave()
    {
        QFETCH(QString, backend);
        QFETCH(bool, whileAsked);
        openSchool(backend);
        enter(0, kMath, QString()); // 85 cleared
        enter(0, kChinese, QStringLiteral("77")); // 语文 is open
        enter(2, kMath, QStringLiteral("66"));
        const QStringList before = scores();
        if (whileAsked)
            ui->onMessage = [&](const ScriptedGateway::Message&) {
                if (ui->messages.size() == 1)
                    setMathState("已锁定");
            };
        else
            setMathState("已锁定");
        ui->answerMessages({ MsgStyle::Yes });
        QVERIFY(!w->saveChanges());
        ui->onMessage = nullptr;
        QCOMPARE(ui->prompts().size(), whileAsked ? 2 : 1);
        const QString refusal = ui->prompts().last();
        QVERIFY2(refusal.startsWith(QStringLiteral("一班 数学（第一学期 期末）已于 ")), qPrintable(refusal));
        QVERIFY2(refusal.endsWith(QStringLiteral(" 由 教务处 锁定，不能修改成绩。如需修改，请管理员先重新开放。\r\n"
                                                 "本次共有 2 项修改因此不能保存，全部未保存。\r\n"
                                                 "没有保存任何成绩，表格中的修改仍然保留。")),
            qPrintable(refusal));
        QCOMPARE(ui->messages.last().style, int(MsgStyle::Information));
        QCOMPARE(scores(), before);
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 成绩修改批次")).toInt(), 0);
        QCOMPARE((QStringList { m->text(0, kMath), m->text(0, kChinese), m->text(2, kMath) }),
            (QStringList { "", "77", "66" }));
        QCOMPARE(m->changedCount(), 3);
        QVERIFY(m->isChanged(0, kMath) && m->isChanged(0, kChinese) && m->isChanged(2, kMath));

        gCurrentDb->ExeSql(QStringLiteral("delete from 成绩状态"));
        ui->clear();
        ui->answerMessages({ MsgStyle::Yes, MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(records(),
            (QStringList { "批量录入,李老师,3,101,数学,第一学期,2,85,", "批量录入,李老师,3,101,语文,第一学期,2,,77",
                "批量录入,李老师,3,103,数学,第一学期,2,,66" }));
    }

    // A submitted class and subject: the grid's save written by a teacher is refused; the window's own
    // save is an administrator's and goes through.
    void aSubmittedOneIsTheAdministratorsToChange()
    {
        openSchool(QStringLiteral("embedded"));
        setMathState("已提交");
        enter(0, kMath, QStringLiteral("90"));
        Database& db = gCurrentDb.get();
        const ScoreGridContent& c = m->content();
        {
            DbTransaction tx(db);
            const ScoreSavePlan plan = planScoreSave(*m, readStoredScores(db, c.className, c.term, c.exams, c.exam), 2);
            QCOMPARE(plan.changes.size(), 1);
            const ScoreWriteResult r = ScoreChanges::write(db, plan.batch(), { QStringLiteral("王老师") });
            QVERIFY2(r.refusal.endsWith(QStringLiteral(" 由 教务处 提交，只有管理员可以修改其成绩。")),
                qPrintable(r.refusal));
        }
        QCOMPARE(scores().first(), QStringLiteral("1,101,数学,,85,"));
        ui->answerMessages({ MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(records(), QStringList { "批量录入,李老师,1,101,数学,第一学期,2,85,90" });
    }
};

QTEST_MAIN(TestGridSave)
#include "tst_gridsave.moc"
