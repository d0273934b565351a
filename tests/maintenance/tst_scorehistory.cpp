#include "data/Database.h"
#include "data/Recordset.h"
#include "data/ScoreChanges.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "maintenance/DataGrid.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "maintenance/ScoreHistoryWindow.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "support/PdfReader.h"
#include "support/TestAccounts.h"
#include "support/XlsxReader.h"

#include "MaintenanceFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <ctime>

namespace {

const QString kNoHistory = QStringLiteral("此成绩没有修改记录（记录开始之前录入的成绩没有历史）");

// A record as the tests name it: 学号 科目 原值→新值.
QStringList shownRecords(ScoreHistoryWindow* w)
{
    w->waitForLoad();
    const RecordsetPtr rs = w->findChild<DataGrid*>(QStringLiteral("DG"))->recordset();
    QStringList out;
    if (!rs)
        return out;
    const auto text = [&](int row, const char* field) {
        return Value::text(rs->valueAt(row, rs->fieldIndex(QString::fromUtf8(field))));
    };
    for (int i = 0; i < rs->RecordCount(); ++i)
        out << QStringLiteral("%1 %2 %3→%4")
                   .arg(text(i, "学号"), text(i, "科目名称"), text(i, "原值"), text(i, "新值"));
    return out;
}

template <typename T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }

} // namespace

// 成绩修改记录: the records the one write path kept, newest first, narrowed by each filter; the
// entry grid's way to one cell's history; the export of what is shown.
class TestScoreHistory : public QObject
{
    Q_OBJECT

    MaintenanceFixture fx;
    qint64 midterm = 0, final1 = 0, final2 = 0; // 第一学期's 期中 and 期末, 第二学期's 期末
    qint64 batch1 = 0, batch2 = 0, batch3 = 0;

    static qint64 number(const QString& sql) { return gCurrentDb->OpenRecordset(sql)->valueAt(0, 0).toLongLong(); }

    static qint64 write(ScoreSource source, const QString& account, const QList<ScoreChange>& changes)
    {
        ScoreBatch batch;
        batch.source = source;
        batch.changes = changes;
        DbTransaction tx(gCurrentDb.get());
        TestAccounts::add(gCurrentDb.get(), account, AccountRole::Administrator);
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, { account });
        tx.commit();
        if (!r.written())
            qWarning("refused: %s", qPrintable(r.refusal));
        return r.batch;
    }

    ScoreKey key(const char* student, const char* subject, const char* term, qint64 exam) const
    {
        return { QString::fromUtf8(student), QString::fromUtf8(subject), QString::fromUtf8(term), exam };
    }

    ScoreHistoryWindow* openHistory(const ScoreHistoryFilter& filter = {})
    {
        auto* w = new ScoreHistoryWindow;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("history window not shown");
        if (!(filter.className.isEmpty() && filter.student.isEmpty() && filter.subject.isEmpty()
                && filter.term.isEmpty() && filter.account.isEmpty() && filter.batch == 0))
            w->setFilter(filter);
        return w;
    }

private slots:
    void initTestCase()
    {
        // The day bounds below are worked out for China's time, eight hours ahead of UTC all year.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    // Six records in three batches:
    //   batch1 (admin, 批量录入): r1 101 数学 第一学期 期中 →80, r2 102 数学 期中 →70
    //   batch2 (teacher, 录入):   r3 101 数学 期中 80→85
    //   batch3 (admin, 导入):     r4 201 语文 第一学期 期末 →缺考, r5 202 数学 期末 →60,
    //                             r6 101 语文 第二学期 期末 →90
    // and 101's 数学 85 of 第一学期 期末, stored before anything was recorded.
    void init()
    {
        fx.setUp();
        fx.env->exec({
            "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('201','王五','二班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('202','O''Neil','二班')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期中','第一学期','期中',1)",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',2,'是')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第二学期','期末',1,'是')",
        });
        midterm = number("select ID from 考试信息 where 学期信息 = '第一学期' and 考试名称 = '期中'");
        final1 = number("select ID from 考试信息 where 学期信息 = '第一学期' and 考试名称 = '期末'");
        final2 = number("select ID from 考试信息 where 学期信息 = '第二学期'");
        batch1 = write(ScoreSource::Grid, "admin",
            { { 0, key("101", "数学", "第一学期", midterm), "", "80" },
                { 0, key("102", "数学", "第一学期", midterm), "", "70" } });
        const qint64 row
            = number(QStringLiteral("select ID from 成绩信息 where 学号 = '101' and 考试编号 = %1").arg(midterm));
        batch2 = write(ScoreSource::Entry, "teacher", { { row, key("101", "数学", "第一学期", midterm), "80", "85" } });
        batch3 = write(ScoreSource::Import, "admin",
            { { 0, key("201", "语文", "第一学期", final1), "", "缺考" },
                { 0, key("202", "数学", "第一学期", final1), "", "60" },
                { 0, key("101", "语文", "第二学期", final2), "", "90" } });
    }

    void cleanup()
    {
        delete MainWindow::instance();
        fx.tearDown();
    }

    // Every record, newest first, with the value before and after and the student as now.
    void showsTheRecordsNewestFirst()
    {
        ScoreHistoryWindow* w = openHistory();
        QCOMPARE(w->objectName(), QStringLiteral("frmScoreHistory"));
        QCOMPARE(shownRecords(w),
            QStringList({ "101 语文 →90", "202 数学 →60", "201 语文 →缺考", "101 数学 80→85", "102 数学 →70",
                "101 数学 →80" }));
        const RecordsetPtr rs = child<DataGrid>(w, "DG")->recordset();
        QStringList captions, newest, byTeacher;
        for (int c = 0; c < rs->fieldCount(); ++c) {
            captions << rs->field(c).name;
            if (c > 0) { // the time is the test's own moment
                newest << Value::text(rs->valueAt(0, c));
                byTeacher << Value::text(rs->valueAt(3, c));
            }
        }
        QCOMPARE(captions,
            QStringList({ "修改时间", "账号", "来源", "学号", "姓名", "班级", "科目名称", "学期信息", "考试", "原值",
                "新值", "原因", "批次编号" }));
        QCOMPARE(newest,
            QStringList({ "admin", "导入", "101", "张三", "一班", "语文", "第二学期", "期末", "", "90", "",
                QString::number(batch3) }));
        QCOMPARE(byTeacher,
            QStringList({ "teacher", "录入", "101", "张三", "一班", "数学", "第一学期", "期中", "80", "85", "",
                QString::number(batch2) }));
        QCOMPARE(child<QLabel>(w, "lblNote")->text(), QStringLiteral("共 6 条记录"));
        QVERIFY(child<QPushButton>(w, "cmdUndoBatch")->isEnabled());
    }

    // A number two student rows share (a school's slip) still shows each record once.
    void aNumberTwoStudentsShareShowsEachRecordOnce()
    {
        fx.env->exec({ "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','二班')" });
        ScoreHistoryWindow* w = openHistory();
        QCOMPARE(shownRecords(w).size(), 6);
        ScoreHistoryFilter f;
        f.className = QStringLiteral("二班");
        w->setFilter(f);
        QCOMPARE(shownRecords(w), QStringList({ "202 数学 →60", "201 语文 →缺考", "102 数学 →70" }));
    }

    void eachFilterNarrows_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("exam"); // the term's exam by name
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("batch"); // 1 to 3
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("class 一班") << "一班"
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "" << 0
                                    << QStringList { "101 语文 →90", "101 数学 80→85", "102 数学 →70", "101 数学 →80" };
        QTest::newRow("class 二班") << "二班"
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "" << 0 << QStringList { "202 数学 →60", "201 语文 →缺考" };
        QTest::newRow("student by number")
            << ""
            << "101"
            << ""
            << ""
            << ""
            << "" << 0 << QStringList { "101 语文 →90", "101 数学 80→85", "101 数学 →80" };
        QTest::newRow("student by name") << ""
                                         << "李四"
                                         << ""
                                         << ""
                                         << ""
                                         << "" << 0 << QStringList { "102 数学 →70" };
        QTest::newRow("a name with an apostrophe") << ""
                                                   << "O'Neil"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "" << 0 << QStringList { "202 数学 →60" };
        QTest::newRow("subject") << ""
                                 << ""
                                 << "语文"
                                 << ""
                                 << ""
                                 << "" << 0 << QStringList { "101 语文 →90", "201 语文 →缺考" };
        QTest::newRow("term") << ""
                              << ""
                              << ""
                              << "第二学期"
                              << ""
                              << "" << 0 << QStringList { "101 语文 →90" };
        QTest::newRow("exam 期中") << ""
                                   << ""
                                   << ""
                                   << "第一学期"
                                   << "期中"
                                   << "" << 0 << QStringList { "101 数学 80→85", "102 数学 →70", "101 数学 →80" };
        QTest::newRow("exam 期末 of 第一学期") << ""
                                               << ""
                                               << ""
                                               << "第一学期"
                                               << "期末"
                                               << "" << 0 << QStringList { "202 数学 →60", "201 语文 →缺考" };
        QTest::newRow("account") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "teacher" << 0 << QStringList { "101 数学 80→85" };
        QTest::newRow("class, subject and account") << "一班"
                                                    << ""
                                                    << "数学"
                                                    << ""
                                                    << ""
                                                    << "admin" << 0 << QStringList { "102 数学 →70", "101 数学 →80" };
        QTest::newRow("batch") << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "" << 1 << QStringList { "102 数学 →70", "101 数学 →80" };
        QTest::newRow("nobody of that name") << ""
                                             << "赵六"
                                             << ""
                                             << ""
                                             << ""
                                             << "" << 0 << QStringList {};
    }
    void eachFilterNarrows()
    {
        QFETCH(QString, className);
        QFETCH(QString, student);
        QFETCH(QString, subject);
        QFETCH(QString, term);
        QFETCH(QString, exam);
        QFETCH(QString, account);
        QFETCH(int, batch);
        QFETCH(QStringList, shown);
        ScoreHistoryFilter f;
        f.className = className;
        f.student = student;
        f.subject = subject;
        f.term = term;
        f.exam = exam.isEmpty() ? 0 : (exam == QStringLiteral("期中") ? midterm : final1);
        f.account = account;
        f.batch = QList<qint64> { 0, batch1, batch2, batch3 }.value(batch);
        ScoreHistoryWindow* w = openHistory(f);
        QCOMPARE(shownRecords(w), shown);
        QVERIFY(fx.ui->messages.isEmpty());
        // The controls hold what was asked for.
        const ScoreHistoryFilter held = w->filter();
        QCOMPARE(held.className, className);
        QCOMPARE(held.student, student);
        QCOMPARE(held.term, term);
        QCOMPARE(held.exam, f.exam);
        QCOMPARE(held.batch, f.batch);
        if (shown.isEmpty())
            QCOMPARE(child<QLabel>(w, "lblNote")->text(), QStringLiteral("没有符合条件的修改记录。"));
    }

    // The user's way: a term lists its exams, the student typed, 查询; 清除条件 shows everything again.
    void theControlsNarrowAndClear()
    {
        ScoreHistoryWindow* w = openHistory();
        auto* exam = child<QComboBox>(w, "cboExam");
        QVERIFY(!exam->isEnabled()); // no term: every exam
        child<DataCombo>(w, "cboTerm")->setText(QStringLiteral("第一学期"));
        QStringList exams;
        for (int i = 0; i < exam->count(); ++i)
            exams << exam->itemText(i);
        QCOMPARE(exams, QStringList({ "（全部考试）", "期中", "期末" }));
        exam->setCurrentIndex(1);
        typeInto(child<QLineEdit>(w, "txtStudent"), QStringLiteral("101"));
        QTest::keyClick(child<QLineEdit>(w, "txtStudent"), Qt::Key_Return);
        QCOMPARE(shownRecords(w), QStringList({ "101 数学 80→85", "101 数学 →80" }));
        QTest::mouseClick(child<QPushButton>(w, "cmdClear"), Qt::LeftButton);
        QCOMPARE(shownRecords(w).size(), 6);
        QCOMPARE(child<QLineEdit>(w, "txtStudent")->text(), QString());
        QCOMPARE(child<DataCombo>(w, "cboTerm")->Text(), QString());
    }

    // Local days become UTC bounds: a day from its first second to its last, both ends included.
    void dateRangeIncludesItsDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("shown");
        // The four records, by their UTC time and the local (UTC+8) time that makes it:
        // 201 2026-03-09T15:59:59Z = 03-09 23:59:59, 202 2026-03-09T16:00:00Z = 03-10 00:00:00,
        // 101 2026-03-11T15:59:59Z = 03-11 23:59:59, 102 2026-03-11T16:00:00Z = 03-12 00:00:00.
        QTest::newRow("two days") << QDate(2026, 3, 10) << QDate(2026, 3, 11)
                                  << QStringList { "101 英语 →3", "202 英语 →2" };
        QTest::newRow("the first day alone")
            << QDate(2026, 3, 10) << QDate(2026, 3, 10) << QStringList { "202 英语 →2" };
        QTest::newRow("the last day alone")
            << QDate(2026, 3, 11) << QDate(2026, 3, 11) << QStringList { "101 英语 →3" };
        QTest::newRow("the day before") << QDate(2026, 3, 9) << QDate(2026, 3, 9) << QStringList { "201 英语 →1" };
        QTest::newRow("the day after") << QDate(2026, 3, 12) << QDate(2026, 3, 12) << QStringList { "102 英语 →4" };
    }
    void dateRangeIncludesItsDays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, shown);
        fx.env->exec({ "Delete from 成绩修改记录", "Delete from 成绩修改批次" });
        const QList<QPair<const char*, const char*>> at = { { "201", "2026-03-09T15:59:59Z" },
            { "202", "2026-03-09T16:00:00Z" }, { "101", "2026-03-11T15:59:59Z" }, { "102", "2026-03-11T16:00:00Z" } };
        for (int i = 0; i < at.size(); ++i) {
            const qint64 b = write(ScoreSource::Grid, "admin",
                { { 0, key(at[i].first, "英语", "第一学期", final1), "", QString::number(i + 1) } });
            fx.env->exec({ QStringLiteral("Update 成绩修改批次 set 修改时间 = '%1' where ID = %2")
                               .arg(QString::fromLatin1(at[i].second))
                               .arg(b) });
        }
        ScoreHistoryWindow* w = openHistory();
        child<QCheckBox>(w, "chkDates")->setChecked(true);
        child<QDateEdit>(w, "dtFrom")->setDate(from);
        child<QDateEdit>(w, "dtTo")->setDate(to);
        QTest::mouseClick(child<QPushButton>(w, "cmdQuery"), Qt::LeftButton);
        QCOMPARE(shownRecords(w), shown);
        if (from == QDate(2026, 3, 10) && to == from) // the time as the user reads it: local
            QCOMPARE(Value::text(child<DataGrid>(w, "DG")->recordset()->valueAt(0, 0)),
                QStringLiteral("2026-03-10 00:00:00"));
    }

    void aRangeEndingBeforeItStartsIsRefused()
    {
        ScoreHistoryWindow* w = openHistory();
        child<QCheckBox>(w, "chkDates")->setChecked(true);
        child<QDateEdit>(w, "dtFrom")->setDate(QDate(2026, 3, 11));
        child<QDateEdit>(w, "dtTo")->setDate(QDate(2026, 3, 10));
        QTest::mouseClick(child<QPushButton>(w, "cmdQuery"), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { "开始日期不能晚于结束日期!" });
        QCOMPARE(shownRecords(w).size(), 6); // the rows shown stay
    }

    // 只看此批次 narrows to the selected record's batch and widens again when released.
    void onlyTheSelectedBatch()
    {
        ScoreHistoryWindow* w = openHistory();
        auto* only = child<QPushButton>(w, "cmdOnlyBatch");
        only->click(); // nothing selected
        QCOMPARE(fx.ui->prompts(), QStringList { "请先选中一条记录!" });
        QVERIFY(!only->isChecked());
        QTableView* view = child<DataGrid>(w, "DG")->view();
        view->setCurrentIndex(view->model()->index(4, 3)); // 102 数学 →70
        QCOMPARE(w->selectedBatch(), batch1);
        only->click();
        QCOMPARE(shownRecords(w), QStringList({ "102 数学 →70", "101 数学 →80" }));
        QVERIFY(child<QLabel>(w, "lblNote")->text().contains(QStringLiteral("只看批次 %1").arg(batch1)));
        only->click();
        QCOMPARE(shownRecords(w).size(), 6);
    }

    // 撤销此批次 previews the undo of the selected record's batch; once undone, the window shows the
    // undo's own records on top. Without a selection it asks for one.
    void undoTheSelectedBatch()
    {
        ScoreHistoryWindow* w = openHistory();
        auto* undo = child<QPushButton>(w, "cmdUndoBatch");
        undo->click();
        QCOMPARE(fx.ui->prompts(), QStringList { "请先选中一条记录!" });
        QTableView* view = child<DataGrid>(w, "DG")->view();
        view->setCurrentIndex(view->model()->index(1, 3)); // 202 数学 →60, of the import
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog && dialog->objectName() == QStringLiteral("frmUndoBatch"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdUndo")), Qt::LeftButton);
        });
        undo->click();
        QCOMPARE(shownRecords(w).mid(0, 4),
            QStringList({ "101 语文 90→", "202 数学 60→", "201 语文 缺考→", "101 语文 →90" }));
        QCOMPARE(shownRecords(w).size(), 9);
        QCOMPARE(
            number(QStringLiteral("select count(*) from 成绩信息 where 考试编号 in (%1, %2)").arg(final1).arg(final2)),
            0);
    }

    // Ctrl+H or the context menu on a score cell opens its own history; a cell without records
    // says so; a cell that is no score is refused.
    void aCellsHistoryFromTheGrid_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<int>("column"); // 0 学号, 2 数学, 3 语文
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("recorded") << "期中" << 2 << QStringList { "101 数学 80→85", "101 数学 →80" }
                                  << QStringLiteral("共 2 条记录");
        QTest::newRow("stored before the records") << "期末" << 2 << QStringList {} << kNoHistory;
        QTest::newRow("no score at all") << "期中" << 3 << QStringList {} << kNoHistory;
        QTest::newRow("not a score") << "期中" << 0 << QStringList {} << QString();
    }
    void aCellsHistoryFromTheGrid()
    {
        QFETCH(QString, exam);
        QFETCH(int, column);
        QFETCH(QStringList, shown);
        QFETCH(QString, note);
        MainWindow* frame = MainWindow::instance();
        frame->show();
        auto* entry = new ScoreEntryWindow;
        frame->showChild(entry);
        QVERIFY(QTest::qWaitForWindowExposed(entry));
        child<DataCombo>(entry, "cboClass")->setText(QStringLiteral("一班"));
        child<DataCombo>(entry, "cboTerm")->setText(QStringLiteral("第一学期"));
        auto* exams = child<QComboBox>(entry, "cboExam");
        exams->setCurrentIndex(exams->findText(exam));
        entry->loadScores();
        ScoreGridView* grid = entry->grid();
        QCOMPARE(entry->model()->text(0, 0), QStringLiteral("101"));
        QCOMPARE(entry->model()->subject(2), QStringLiteral("数学"));
        QCOMPARE(entry->model()->subject(3), QStringLiteral("语文"));
        QCOMPARE(entry->model()->text(0, 2), QStringLiteral("85")); // 期中's 85 recorded, 期末's from before

        QAction* command = nullptr;
        for (QAction* a : grid->actions())
            if (a->text() == QStringLiteral("查看修改记录"))
                command = a;
        QVERIFY(command);
        QCOMPARE(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);

        grid->setCurrentIndex(entry->model()->index(0, column));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_H, Qt::ControlModifier);
        auto* w = frame->findChild<ScoreHistoryWindow*>(QStringLiteral("frmScoreHistory"));
        if (column == 0) {
            QCOMPARE(fx.ui->prompts(), QStringList { "请先选中一个成绩格子!" });
            QVERIFY(!w);
            return;
        }
        QVERIFY(w);
        QVERIFY(w->isVisible());
        const ScoreHistoryFilter f = w->filter();
        QCOMPARE(f.student, QStringLiteral("101"));
        QCOMPARE(f.subject, column == 2 ? QStringLiteral("数学") : QStringLiteral("语文"));
        QCOMPARE(f.term, QStringLiteral("第一学期"));
        QCOMPARE(f.exam, exam == QStringLiteral("期中") ? midterm : final1);
        QCOMPARE(shownRecords(w), shown);
        QCOMPARE(child<QLabel>(w, "lblNote")->text(), note);
    }

    // The export writes the rows shown, as shown (local times, the filter's rows, newest first); the
    // preview prints them.
    void exportAndPreviewTheShownRows()
    {
        ScoreHistoryFilter f;
        f.className = QStringLiteral("二班");
        ScoreHistoryWindow* w = openHistory(f);
        const QString shownTime = Value::text(child<DataGrid>(w, "DG")->recordset()->valueAt(0, 0));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(shownTime)
                    .hasMatch());
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.value(0), &rows));
        const QString b3 = QString::number(batch3);
        QCOMPARE(rows,
            (QVector<QStringList> { { "修改时间", "账号", "来源", "学号", "姓名", "班级", "科目名称", "学期信息",
                                        "考试", "原值", "新值", "原因", "批次编号" },
                { shownTime, "admin", "导入", "202", "O'Neil", "二班", "数学", "第一学期", "期末", "", "60", "", b3 },
                { shownTime, "admin", "导入", "201", "王五", "二班", "语文", "第一学期", "期末", "", "缺考", "",
                    b3 } }));

        QTest::mouseClick(child<QPushButton>(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(fx.ui->previews.size(), 1);
        QTemporaryDir dir;
        fx.ui->previews[0].printTo(dir.filePath(QStringLiteral("history.pdf")));
        const QString text = PdfReader::pageTexts(dir.filePath(QStringLiteral("history.pdf"))).join(u'\n').simplified();
        for (const QString& expected :
            { QStringLiteral("成绩修改记录"), QStringLiteral("202 O'Neil 二班 数学 第一学期 期末"),
                QStringLiteral("201 王五 二班 语文 第一学期 期末 缺考") })
            QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // A long history shows its first screen at once and the rest when read, newest first throughout.
    void aLongHistoryReadsTheRestMeanwhile()
    {
        QList<ScoreChange> many;
        for (int i = 0; i < 600; ++i)
            many.append({ 0, { QString::number(9000 + i), "英语", "第一学期", final1 }, "", QString::number(i) });
        write(ScoreSource::Import, "admin", many);
        auto* w = new ScoreHistoryWindow;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const RecordsetPtr first = child<DataGrid>(w, "DG")->recordset();
        QVERIFY(w->isLoading());
        QCOMPARE(first->RecordCount(), 500);
        QCOMPARE(Value::text(first->valueAt(0, first->fieldIndex(QStringLiteral("新值")))), QStringLiteral("599"));
        const QStringList all = shownRecords(w);
        QCOMPARE(all.size(), 606);
        QCOMPARE(all.first(), QStringLiteral("9599 英语 →599"));
        QCOMPARE(all.at(599), QStringLiteral("9000 英语 →0"));
        QCOMPARE(all.last(), QStringLiteral("101 数学 →80"));
        QCOMPARE(child<QLabel>(w, "lblNote")->text(), QStringLiteral("共 606 条记录"));
    }
};

QTEST_MAIN(TestScoreHistory)
#include "tst_scorehistory.moc"
