#include "MaintenanceFixture.h"
#include "support/LayoutChecks.h"
#include "support/LeaversFixture.h"

#include "data/FullMarks.h"
#include "data/Value.h"
#include "maintenance/FullMarksDialog.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// The whole-class entry grid driven by keys and a real clipboard: editing, paste, fill, undo,
// the marks of the checks, and what one save writes.
class TestScoreGrid : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;
    QPointer<ScoreEntryWindow> w;
    ScoreGridModel* m = nullptr;
    ScoreGridView* v = nullptr;

    // Column of a subject in the grid with all subjects: 数学, 语文, 英语.
    static constexpr int kMath = 2, kChinese = 3, kEnglish = 4;

    void load(const QString& subject = QString())
    {
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        auto* subjects = w->findChild<QComboBox*>(QStringLiteral("cboSubject"));
        subjects->setCurrentIndex(subject.isEmpty() ? 0 : subjects->findText(subject));
        w->loadScores();
    }

    void go(int row, int column) { v->setCurrentIndex(m->index(row, column)); }

    void select(int top, int left, int bottom, int right)
    {
        go(top, left);
        v->selectionModel()->select(
            QItemSelection(m->index(top, left), m->index(bottom, right)), QItemSelectionModel::ClearAndSelect);
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(k), mods); }

    // Types text into the current cell as a user does: the first key opens the editor.
    void type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClick(focused(), ch.toLatin1());
    }

    void paste(const QString& clipboard)
    {
        QApplication::clipboard()->setText(clipboard);
        key(Qt::Key_V, Qt::ControlModifier);
    }

    QString stored(const QString& number, const QString& subject)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select 分数 from 成绩信息 where 学号='%1' and 科目名称='%2' and 学期信息='第一学期' order by ID")
                                                        .arg(number, subject));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << Value::text(rs->valueAt(i, 0));
        return rs->RecordCount() == 0 ? QStringLiteral("-") : out.join(u',');
    }

    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->text(r, c);
        return out;
    }

private slots:
    // The grid offers the class's students still at the school: of 一班 in the first term, when all four
    // were in it, 101 … 103, 903 and 904; never 901 and 902, who have left since.
    void gridOffersTheStudentsAtSchool()
    {
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        const ScoreGridContent c = loadScoreGrid(
            gCurrentDb.get(), QStringLiteral("一班"), QStringLiteral("第一学期"), ExamChoice::main(), QString());
        QStringList numbers;
        for (const GridStudent& s : c.students)
            numbers << s.number;
        QCOMPARE(numbers, (QStringList { "101", "102", "103", "903", "904" }));
    }

    void init()
    {
        fx.setUp();
        fx.env->exec({
            "Insert into 学生信息 (学号,姓名,所属班级) values ('103','王五','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('201','赵六','二班')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 科目信息 (科目名称) values ('英语')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','语文','第一学期',120)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','数学','第二学期',99)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('201','数学','第一学期',70)",
        });
        FullMarks::store(gCurrentDb.get(), { { QStringLiteral("语文"), 150.0 } });
        openWindow();
    }

    void openWindow()
    {
        w = new ScoreEntryWindow;
        m = w->model();
        v = w->grid();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        load();
        v->setFocus();
    }

    void cleanup()
    {
        delete w.data();
        fx.tearDown();
    }

    void showsTheClassInStudentNumberOrder()
    {
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(column(0), (QStringList { "101", "102", "103" }));
        QCOMPARE(column(1), (QStringList { "张三", "李四", "王五" }));
        QCOMPARE(m->headerData(kChinese, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("语文"));
        QCOMPARE(column(kMath), (QStringList { "85", "", "" })); // other terms and classes stay out
        QCOMPARE(column(kChinese), (QStringList { "", "120", "" }));
        // A term's whole name shows in its box.
        const auto* term = w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->findChild<QLineEdit*>();
        QVERIFY(term->fontMetrics().horizontalAdvance(QStringLiteral("2024-2025学年第二学期")) < term->width() - 4);
        // Tab as the window reads: the choice and 载入 above, the grid, the commands below.
        QCOMPARE(tabOrder(w),
            (QStringList { "cboClass", "cboTerm", "cboExam", "cboSubject", "cmdLoad", "gridScores", "cboShown",
                "cmdFullMarks", "cmdWeights", "cmdSave" }));
        load(QStringLiteral("语文"));
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(column(2), (QStringList { "", "120", "" }));
    }

    void typingAndMovingLikeASpreadsheet()
    {
        go(0, kMath);
        type("90"); // replaces 85
        key(Qt::Key_Return);
        QCOMPARE(m->text(0, kMath), QStringLiteral("90"));
        QCOMPARE(v->currentIndex(), m->index(1, kMath)); // Enter moved down
        type("7");
        key(Qt::Key_Tab);
        QCOMPARE(m->text(1, kMath), QStringLiteral("7"));
        QCOMPARE(v->currentIndex(), m->index(1, kChinese));
        key(Qt::Key_F2); // edits: the typed digit joins the stored text
        type("5");
        key(Qt::Key_Return);
        QCOMPARE(m->text(1, kChinese), QStringLiteral("1205"));
        QCOMPARE(v->currentIndex(), m->index(2, kChinese));
        key(Qt::Key_Backtab);
        QCOMPARE(v->currentIndex(), m->index(2, kMath));
        key(Qt::Key_Up);
        key(Qt::Key_End);
        QCOMPARE(v->currentIndex(), m->index(1, kEnglish));
        key(Qt::Key_Home);
        QCOMPARE(v->currentIndex().column(), 0);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        QCOMPARE(v->currentIndex(), m->index(2, kMath));
        key(Qt::Key_Left);
        QCOMPARE(v->currentIndex(), m->index(2, 1));
        select(0, kMath, 1, kChinese);
        key(Qt::Key_Delete);
        QCOMPARE(column(kMath), (QStringList { "", "", "" }));
        QCOMPARE(column(kChinese), (QStringList { "", "", "" }));
        QCOMPARE(m->changedCount(), 2); // 101 数学 and 102 语文 were stored; 102 数学 was never

        // Each typed edit and the clearing are one step each, undone and redone by keys.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(column(kMath), (QStringList { "90", "7", "" }));
        QCOMPARE(column(kChinese), (QStringList { "", "1205", "" }));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m->text(1, kChinese), QStringLiteral("120"));
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m->text(1, kChinese), QStringLiteral("1205"));
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(column(kMath), (QStringList { "85", "", "" }));
        QCOMPARE(m->changedCount(), 0);
    }

    // However a cell is reached, typing replaces what it shows (102 语文 holds 120); the cell left
    // keeps what was typed into it. An arrow leaves a typed-over cell; after F2 it moves one row.
    void typingReplacesTheCellReached_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("left");
        const QList<int> none;
        QTest::newRow("Tab after typing") << 1 << int(kMath) << "43" << QList<int> { Qt::Key_Tab } << false << "43";
        QTest::newRow("Shift+Tab after typing")
            << 1 << int(kEnglish) << "43" << QList<int> { Qt::Key_Backtab } << false << "43";
        QTest::newRow("Enter after typing")
            << 0 << int(kChinese) << "43" << QList<int> { Qt::Key_Return } << false << "43";
        QTest::newRow("Down after typing")
            << 0 << int(kChinese) << "43" << QList<int> { Qt::Key_Down } << false << "43";
        QTest::newRow("Up after typing") << 2 << int(kChinese) << "43" << QList<int> { Qt::Key_Up } << false << "43";
        QTest::newRow("Right after typing") << 1 << int(kMath) << "43" << QList<int> { Qt::Key_Right } << false << "43";
        QTest::newRow("Left after typing")
            << 1 << int(kEnglish) << "43" << QList<int> { Qt::Key_Left } << false << "43";
        QTest::newRow("Down after F2") << 0 << int(kChinese) << "43" << QList<int> { Qt::Key_Down } << false << "43";
        QTest::newRow("Tab") << 1 << int(kMath) << "" << QList<int> { Qt::Key_Tab } << false << "";
        QTest::newRow("Down") << 0 << int(kChinese) << "" << QList<int> { Qt::Key_Down } << false << "";
        QTest::newRow("Tab, Tab, Shift+Tab")
            << 1 << int(kMath) << "" << QList<int> { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab } << false << "";
        QTest::newRow("click after typing") << 0 << int(kMath) << "43" << none << true << "43";
    }

    void typingReplacesTheCellReached()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(bool, click);
        QFETCH(QString, left);
        const QString before = m->text(row, column);
        go(row, column);
        if (QByteArray(QTest::currentDataTag()).endsWith("after F2"))
            key(Qt::Key_F2); // edits in place: the cell was blank, so it holds the typed text too
        type(typed);
        for (const int k : keys)
            key(k);
        if (click)
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(1, kChinese)).center());
        QCOMPARE(v->currentIndex(), m->index(1, kChinese));
        type("44");
        key(Qt::Key_Return);
        QCOMPARE(m->text(1, kChinese), QStringLiteral("44"));
        QCOMPARE(m->text(row, column), typed.isEmpty() ? before : left);
        QCOMPARE(v->currentIndex(), m->index(2, kChinese));
    }

    void pasteOfABlockFromASpreadsheet()
    {
        go(0, kChinese);
        paste(QStringLiteral("100\t\"8\"\"0\"\r\n\"95\"\t60\r\n"));
        QCOMPARE(column(kChinese), (QStringList { "100", "95", "" }));
        QCOMPARE(column(kEnglish), (QStringList { "8\"0", "60", "" }));
        QCOMPARE(m->check(0, kEnglish).state, ScoreCellCheck::NotNumber);
        key(Qt::Key_Z, Qt::ControlModifier); // the whole paste is one step
        QCOMPARE(column(kChinese), (QStringList { "", "120", "" }));
        QCOMPARE(column(kEnglish), (QStringList { "", "", "" }));
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(column(kChinese), (QStringList { "100", "95", "" }));

        // LF rows and a quoted cell with a line break, at the last row: one row too many.
        fx.ui->clear();
        go(2, kEnglish);
        paste(QStringLiteral("1\n\"2\n3\"\n"));
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("粘贴的内容有 2 行 1 列，从当前格子起只放得下 1 行 1 列。没有粘贴。") });
        QCOMPARE(m->text(2, kEnglish), QString());

        // One value fills a selection.
        select(0, kMath, 2, kMath);
        paste(QStringLiteral("66\r\n"));
        QCOMPARE(column(kMath), (QStringList { "66", "66", "66" }));

        // An empty clipboard pastes nothing and asks nothing.
        fx.ui->clear();
        const int steps = m->undoStack()->count();
        paste(QString());
        QCOMPARE(column(kMath), (QStringList { "66", "66", "66" }));
        QCOMPARE(m->undoStack()->count(), steps);
        QCOMPARE(fx.ui->prompts(), QStringList {});
    }

    void fillDownCopyAndUndo()
    {
        select(0, kMath, 2, kChinese);
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(column(kMath), (QStringList { "85", "85", "85" }));
        QCOMPARE(column(kChinese), (QStringList { "", "", "" }));
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("85\t\n85\t\n85\t\n"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(column(kMath), (QStringList { "85", "", "" }));
        QCOMPARE(column(kChinese), (QStringList { "", "120", "" }));
        QVERIFY(!m->undoStack()->canUndo());
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // the whole fill again
        QCOMPARE(column(kMath), (QStringList { "85", "85", "85" }));
        QCOMPARE(column(kChinese), (QStringList { "", "", "" }));
    }

    void marksAsTyped_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("number") << int(kMath) << "92.5" << int(ScoreCellCheck::Valid) << QString();
        QTest::newRow("two points") << int(kMath) << "1.2.3" << int(ScoreCellCheck::NotNumber) << "必须填写数字!";
        QTest::newRow("signs only") << int(kMath) << "+-" << int(ScoreCellCheck::NotNumber) << "必须填写数字!";
        QTest::newRow("letter") << int(kMath) << "8a" << int(ScoreCellCheck::NotNumber) << "必须填写数字!";
        QTest::newRow("above 100") << int(kMath) << "101" << int(ScoreCellCheck::OutOfRange) << "超出满分";
        QTest::newRow("negative") << int(kMath) << "-1" << int(ScoreCellCheck::OutOfRange) << "超出满分";
        QTest::newRow("within 150") << int(kChinese) << "150" << int(ScoreCellCheck::Valid) << QString();
        QTest::newRow("above 150") << int(kChinese) << "150.5" << int(ScoreCellCheck::OutOfRange) << "应在 0 到 150";
    }

    void marksAsTyped()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(QString, tooltip);
        go(2, column);
        type(text);
        key(Qt::Key_Return);
        QCOMPARE(m->text(2, column), text);
        QCOMPARE(int(m->check(2, column).state), state);
        const QString tip = m->data(m->index(2, column), Qt::ToolTipRole).toString();
        QCOMPARE(tip.isEmpty(), tooltip.isEmpty());
        QVERIFY2(tip.contains(tooltip), qPrintable(tip));
        // Red for what is no number, amber for a number outside the full mark.
        const QVariant background = m->data(m->index(2, column), Qt::BackgroundRole);
        QCOMPARE(background.isValid(), !tooltip.isEmpty());
        if (background.isValid()) {
            const int hue = background.value<QBrush>().color().hsvHue();
            if (state == int(ScoreCellCheck::NotNumber))
                QVERIFY2(hue <= 10 || hue >= 350, qPrintable(QString::number(hue)));
            else
                QVERIFY2(hue >= 25 && hue <= 50, qPrintable(QString::number(hue)));
        }
    }

    void fullMarksDialogChangesTheChecks()
    {
        go(2, kMath);
        type("120");
        key(Qt::Key_Return);
        QCOMPARE(m->check(2, kMath).state, ScoreCellCheck::OutOfRange);
        const auto setMark = [](const QString& mark) {
            auto* dialog = qobject_cast<FullMarksDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTableWidget* table = dialog->table();
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == QStringLiteral("数学"))
                    table->item(row, 1)->setText(mark);
            dialog->save();
            if (dialog->isVisible())
                dialog->reject();
        };
        // A mark that is no number is refused and nothing is stored.
        QTimer::singleShot(0, this, [&] { setMark(QStringLiteral("abc")); });
        w->editFullMarks();
        QCOMPARE(fx.ui->prompts(), QStringList { QStringLiteral("科目“数学”的满分必须是大于 0 的数字!") });
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("数学")), 100.0);
        QTimer::singleShot(0, this, [&] { setMark(QStringLiteral("150")); });
        w->editFullMarks();
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("数学")), 150.0);
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("语文")), 150.0); // shown and kept
        QCOMPARE(m->check(2, kMath).state, ScoreCellCheck::Valid);
        QCOMPARE(m->text(2, kMath), QStringLiteral("120")); // the edit is still there
    }

    // The dialog's rows are the school's order of the subjects: 上移 and 下移 move the current one,
    // 保存 stores the order with the marks, and the grid's columns follow it at the next load.
    void fullMarksDialogSetsTheSubjectsOrder()
    {
        QCOMPARE(m->content().subjects, QStringList({ "数学", "语文", "英语" }));
        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<FullMarksDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTableWidget* table = dialog->table();
            table->setCurrentCell(2, 1); // 英语
            for (const char* button : { "cmdUp", "cmdUp", "cmdUp", "cmdDown" })
                QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            for (int row = 0; row < table->rowCount(); ++row)
                shown << table->item(row, 0)->text() + u'=' + table->item(row, 1)->text();
            dialog->save();
        });
        w->editFullMarks();
        // Up twice reaches the top, a third does nothing, down once: 数学, 英语, 语文; marks move along.
        QCOMPARE(shown, QStringList({ "数学=100", "英语=100", "语文=150" }));
        load();
        QCOMPARE(m->content().subjects, QStringList({ "数学", "英语", "语文" }));
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("语文")), 150.0);
    }

    void oneSaveWritesEveryChange()
    {
        go(0, kMath);
        key(Qt::Key_Delete); // 101 数学 85 removed
        go(1, kChinese);
        type("130"); // 102 语文 120 -> 130
        key(Qt::Key_Return);
        go(2, kMath);
        paste(QStringLiteral("0\t88\r\n")); // 103 数学 0 and 语文 88 added: 0 is a score, blank is none
        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::Yes, MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(fx.ui->prompts(),
            (QStringList { QStringLiteral("将删除 1 个已保存的成绩（清空的格子），是否继续?"),
                QStringLiteral("保存完成：新增 2 个、修改 1 个、删除 1 个成绩。") }));
        QCOMPARE(stored("101", "数学"), QStringLiteral("-"));
        QCOMPARE(stored("102", "语文"), QStringLiteral("130"));
        QCOMPARE(stored("103", "数学"), QStringLiteral("0"));
        QCOMPARE(stored("103", "语文"), QStringLiteral("88"));
        QCOMPARE(stored("103", "英语"), QStringLiteral("-"));
        QCOMPARE(m->changedCount(), 0); // the grid now shows what is stored
        QCOMPARE(m->text(2, kMath), QStringLiteral("0"));
    }

    // Quotes in the class, term, subject and student names reach the database as text: the grid
    // loads them, saves a score for them and finds it again.
    void namesWithQuotesLoadAndSave()
    {
        fx.env->exec({
            "Insert into 学生信息 (学号,姓名,所属班级) values ('O''1','O''Neil','三''班')",
            "Insert into 班级信息 (班级名称) values ('三''班')",
            "Insert into 学期信息 (学期名称) values ('秋''季')",
            "Insert into 科目信息 (科目名称) values ('It''s')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('O''1','It''s','秋''季',60)",
        });
        delete w.data();
        w = new ScoreEntryWindow;
        m = w->model();
        v = w->grid();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("三'班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("秋'季"));
        auto* subjects = w->findChild<QComboBox*>(QStringLiteral("cboSubject"));
        subjects->setCurrentIndex(subjects->findText(QStringLiteral("It's")));
        w->loadScores();
        QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
        QCOMPARE(column(0), QStringList { "O'1" });
        QCOMPARE(column(2), QStringList { "60" });
        v->setFocus();
        go(0, 2);
        type("75");
        key(Qt::Key_Return);
        fx.ui->answerMessages({ MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 分数 from 成绩信息 where 学号='O''1' and 科目名称='It''s' and 学期信息='秋''季'"));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(Value::text(rs->valueAt(0, 0)), QStringLiteral("75"));
        QCOMPARE(m->changedCount(), 0);
    }

    // A class larger than one statement's share: every added, changed and cleared cell is stored
    // as typed, in a few statements whatever the class size (not one per cell).
    void aLargeClassSavesInAFewStatements()
    {
        constexpr int kStudents = 450;
        QStringList seed;
        for (int i = 0; i < kStudents; ++i) {
            seed << QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('%1','生%1','三班')")
                        .arg(5000 + i);
            if (i % 3 != 0) // a stored 数学 score for two students in three
                seed << QStringLiteral(
                    "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('%1','数学','第一学期',%2)")
                            .arg(5000 + i)
                            .arg(i % 100);
        }
        fx.env->exec(seed);
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("三班"));
        w->loadScores();
        QCOMPARE(m->rowCount(), kStudents);
        // 数学: every fifth stored score cleared, the others changed, the empty ones added; 语文 added.
        QString block;
        for (int i = 0; i < kStudents; ++i)
            block += (i % 3 != 0 && i % 5 == 0 ? QString() : QString::number(i % 100 + 0.5)) + u'\t'
                + QString::number(i % 90) + QStringLiteral("\r\n");
        go(0, kMath);
        paste(block);
        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::Yes, MsgStyle::Ok });
        fx.env->recordStatements();
        QVERIFY(w->saveChanges());
        // The scores and their record (a batch and one row per change) each in a few statements.
        for (const char* table : { "成绩信息", "成绩修改(批次|记录)" }) {
            const QStringList writes = fx.env->statements.filter(QRegularExpression(
                QStringLiteral("^\\s*(insert into|update|delete from)\\s+%1[\\s(]").arg(QString::fromUtf8(table)),
                QRegularExpression::CaseInsensitiveOption));
            QVERIFY2(writes.size() >= 2 && writes.size() <= 8, qPrintable(QString::number(writes.size())));
        }
        int added = 0, changed = 0, removed = 0;
        for (int i = 0; i < kStudents; ++i) {
            const QString number = QString::number(5000 + i);
            const bool had = i % 3 != 0, cleared = had && i % 5 == 0;
            (cleared ? removed : had ? changed : added) += 1;
            QCOMPARE(
                stored(number, QStringLiteral("数学")), cleared ? QStringLiteral("-") : QString::number(i % 100 + 0.5));
            QCOMPARE(stored(number, QStringLiteral("语文")), QString::number(i % 90));
        }
        QCOMPARE(fx.ui->prompts().last(),
            QStringLiteral("保存完成：新增 %1 个、修改 %2 个、删除 %3 个成绩。")
                .arg(added + kStudents)
                .arg(changed)
                .arg(removed));
        QCOMPARE(m->changedCount(), 0);
    }

    void saveIsAllOrNothing()
    {
        // Answering No to the removal writes nothing.
        go(0, kMath);
        key(Qt::Key_Delete);
        go(1, kMath);
        type("60");
        key(Qt::Key_Return);
        fx.ui->answerMessages({ MsgStyle::No });
        QVERIFY(!w->saveChanges());
        QCOMPARE(stored("101", "数学"), QStringLiteral("85"));
        QCOMPARE(stored("102", "数学"), QStringLiteral("-"));

        // A failure in the middle of the writes leaves everything as it was.
        fx.env->exec({ "CREATE TRIGGER refuse103 BEFORE INSERT ON 成绩信息 WHEN NEW.学号 = '103' BEGIN "
                       "SELECT RAISE(ABORT, '不许写 103'); END" });
        go(2, kMath);
        type("70");
        key(Qt::Key_Return);
        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::Yes });
        QVERIFY(!w->saveChanges());
        QCOMPARE(fx.ui->prompts().size(), 2);
        QVERIFY2(fx.ui->prompts().last().contains(QStringLiteral("不许写 103")), qPrintable(fx.ui->prompts().last()));
        QCOMPARE(stored("101", "数学"), QStringLiteral("85"));
        QCOMPARE(stored("102", "数学"), QStringLiteral("-"));
        QCOMPARE(m->changedCount(), 3); // the edits are still there to correct

        // Cells that are not numbers refuse the save before anything is asked.
        fx.ui->clear();
        go(2, kEnglish);
        type("x");
        key(Qt::Key_Return);
        QVERIFY(!w->saveChanges());
        QCOMPARE(fx.ui->prompts(),
            QStringList { QStringLiteral("有 1 个成绩不是数字（红色格子），请改正后再保存。没有保存任何成绩。") });
    }

    // A score outside 0 to the full mark is stored only once the one question naming them is
    // answered Yes; a stored one that was not changed is not asked about again.
    void scoresBeyondTheFullMarkAreStoredOnlyAfterAsking()
    {
        fx.env->exec({ "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('103','英语','第一学期',120)" });
        load();
        go(0, kMath);
        type("43");
        key(Qt::Key_Tab);
        type("4344"); // 101 语文 (full mark 150)
        key(Qt::Key_Return);
        go(2, kChinese);
        type("-5");
        key(Qt::Key_Return);
        go(1, kMath);
        type("100"); // on the mark: no question
        key(Qt::Key_Return);
        const QString question = QStringLiteral("有 2 个成绩超出满分（不在 0 到满分之间，橙色格子）：\n"
                                                "101 张三 语文 4344\n103 王五 语文 -5\n是否仍然保存?");
        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::No });
        QVERIFY(!w->saveChanges());
        QCOMPARE(fx.ui->prompts(), QStringList { question });
        QCOMPARE(stored("101", "数学"), QStringLiteral("85"));
        QCOMPARE(stored("101", "语文"), QStringLiteral("-"));
        QCOMPARE(m->changedCount(), 4);

        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::Yes, MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(fx.ui->prompts(),
            (QStringList { question, QStringLiteral("保存完成：新增 3 个、修改 1 个、删除 0 个成绩。") }));
        QCOMPARE(stored("101", "数学"), QStringLiteral("43"));
        QCOMPARE(stored("101", "语文"), QStringLiteral("4344"));
        QCOMPARE(stored("103", "语文"), QStringLiteral("-5"));
        QCOMPARE(stored("102", "数学"), QStringLiteral("100"));

        // Only the stored 120 of 103 英语 is beyond its mark now, and it was not changed.
        go(0, kMath);
        type("44");
        key(Qt::Key_Return);
        fx.ui->clear();
        QVERIFY(w->saveChanges());
        QCOMPARE(fx.ui->prompts(), QStringList { QStringLiteral("保存完成：新增 0 个、修改 1 个、删除 0 个成绩。") });
    }

    // A save that adds, changes and removes scores is one transaction whichever of its writes the
    // database refuses: the first, one in the middle or the last.
    void aRefusedWriteLeavesEveryScore_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::newRow("an added score") << "INSERT";
        QTest::newRow("a changed score") << "UPDATE";
        QTest::newRow("a removed score") << "DELETE";
    }
    void aRefusedWriteLeavesEveryScore()
    {
        QFETCH(QString, refused);
        fx.env->exec({ QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON 成绩信息 BEGIN "
                                      "SELECT RAISE(ABORT, '不许写'); END")
                           .arg(refused) });
        go(0, kMath);
        key(Qt::Key_Delete); // 101 数学 85 removed
        go(1, kChinese);
        type("130"); // 102 语文 120 changed
        key(Qt::Key_Return);
        go(2, kEnglish);
        type("66"); // 103 英语 added
        key(Qt::Key_Return);
        fx.ui->clear();
        fx.ui->answerMessages({ MsgStyle::Yes });
        QVERIFY(!w->saveChanges());
        QVERIFY2(fx.ui->prompts().last().contains(QStringLiteral("不许写")), qPrintable(fx.ui->prompts().last()));
        QCOMPARE(stored("101", "数学"), QStringLiteral("85"));
        QCOMPARE(stored("102", "语文"), QStringLiteral("120"));
        QCOMPARE(stored("103", "英语"), QStringLiteral("-"));
        QCOMPARE(m->changedCount(), 3);
    }

    void changesBySomeoneElseAreReportedNotOverwritten()
    {
        go(0, kMath);
        type("90");
        key(Qt::Key_Return);
        go(2, kEnglish);
        type("77");
        key(Qt::Key_Return);
        fx.env->exec({ "Update 成绩信息 set 分数 = 60 where 学号 = '101' and 科目名称 = '数学'" });
        fx.ui->clear();
        QVERIFY(!w->saveChanges());
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY(fx.ui->prompts().first().startsWith(
            QStringLiteral("有 1 个成绩在载入之后已被别人修改，没有保存任何成绩：\n101 张三 数学")));
        QCOMPARE(stored("101", "数学"), QStringLiteral("60"));
        QCOMPARE(stored("103", "英语"), QStringLiteral("-")); // nothing at all was written
        QVERIFY(m->data(m->index(0, kMath), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("载入后已被别人修改：85 → 60")));
        // Saving again, having seen it, writes the grid's value.
        fx.ui->clear();
        QVERIFY(w->saveChanges());
        QCOMPARE(fx.ui->prompts(), QStringList { QStringLiteral("保存完成：新增 1 个、修改 1 个、删除 0 个成绩。") });
        QCOMPARE(stored("101", "数学"), QStringLiteral("90"));
        QCOMPARE(stored("103", "英语"), QStringLiteral("77"));
    }

    void twoRowsForOneScoreAreAConflictCell()
    {
        fx.env->exec({ "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',88)" });
        load();
        QCOMPARE(m->text(0, kMath), QStringLiteral("85 / 88"));
        QVERIFY(!(m->flags(m->index(0, kMath)) & Qt::ItemIsEditable));
        QVERIFY(m->data(m->index(0, kMath), Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("冲突：此学生此科目本次考试有 2 条成绩")));
        go(0, kMath);
        paste(QStringLiteral("1\t2\r\n"));
        go(0, kMath);
        key(Qt::Key_Delete);
        QCOMPARE(m->text(0, kChinese), QStringLiteral("2"));
        fx.ui->answerMessages({ MsgStyle::Ok });
        QVERIFY(w->saveChanges());
        QCOMPARE(stored("101", "数学"), QStringLiteral("85,88")); // never merged
        QCOMPARE(stored("101", "语文"), QStringLiteral("2"));
    }

    void closingWithUnsavedChangesAsks()
    {
        const QString question = QStringLiteral("有 1 个成绩已修改但没有保存，是否保存?");
        const QStringList buttons { QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消") };
        go(2, kEnglish);
        type("50");
        key(Qt::Key_Return);
        // 取消 (Esc and the close button give it too): the window stays with the typed score.
        fx.ui->answerChoices({ 2 });
        QVERIFY(!w->close());
        QCOMPARE(fx.ui->choices.size(), 1);
        QCOMPARE(fx.ui->choices[0].prompt, question);
        QCOMPARE(fx.ui->choices[0].buttons, buttons);
        QVERIFY(w && w->isVisible());
        QCOMPARE(m->text(2, kEnglish), QStringLiteral("50"));
        QCOMPARE(stored("103", "英语"), QStringLiteral("-"));

        fx.ui->answerChoices({ 1 }); // 不保存
        QVERIFY(w->close());
        QCOMPARE(stored("103", "英语"), QStringLiteral("-"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);

        openWindow();
        go(2, kEnglish);
        type("50");
        key(Qt::Key_Return);
        fx.ui->clear();
        fx.ui->answerChoices({ 0 }); // 保存
        fx.ui->answerMessages({ MsgStyle::Ok });
        QVERIFY(w->close());
        QCOMPARE(fx.ui->choices.size(), 1);
        QCOMPARE(fx.ui->prompts().size(), 1); // the save's own message
        QCOMPARE(stored("103", "英语"), QStringLiteral("50"));
    }

    // 退出系统, 重新登陆 and closing the frame close the grid first, so its question comes before
    // the program ends; a save that is refused keeps the program and the typed scores.
    void leavingTheProgramAsksFirst_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("退出系统") << QStringLiteral("mnu_Exit");
        QTest::newRow("重新登陆") << QStringLiteral("mnu_LoginAgain");
        QTest::newRow("the frame's close box") << QString();
    }

    void leavingTheProgramAsksFirst()
    {
        QFETCH(QString, item);
        QPointer<MainWindow> frame = MainWindow::instance();
        frame->show();
        frame->showChild(w);
        const auto leave = [&] {
            if (item.isEmpty())
                frame->close();
            else
                frame->findChild<QAction*>(item)->trigger();
        };
        const QString question = QStringLiteral("有 1 个成绩已修改但没有保存，是否保存?");

        go(2, kEnglish);
        type("x");
        key(Qt::Key_Return);
        fx.ui->answerChoices({ 0 }); // 保存, refused: not a number
        fx.ui->answerMessages({ MsgStyle::Ok });
        leave();
        QCOMPARE(fx.ui->choices.value(0).prompt, question);
        QCOMPARE(fx.ui->prompts().size(), 1);
        QVERIFY(fx.ui->endRequests.isEmpty());
        QVERIFY(frame && frame->isVisible());
        QVERIFY(w && w->isVisible());
        QCOMPARE(m->text(2, kEnglish), QStringLiteral("x"));

        v->setFocus();
        go(2, kEnglish);
        type("50");
        key(Qt::Key_Return);
        fx.ui->clear();
        fx.ui->answerChoices({ 0 });
        fx.ui->answerMessages({ MsgStyle::Ok });
        leave();
        QCOMPARE(fx.ui->choices.value(0).prompt, question);
        QCOMPARE(stored("103", "英语"), QStringLiteral("50"));
        if (!item.isEmpty())
            QCOMPARE(fx.ui->endRequests, QList<int> { 0 });
        delete frame.data();
    }
};

QTEST_MAIN(TestScoreGrid)
#include "tst_scoregrid.moc"
