#include "MaintenanceFixture.h"

#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreStates.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"
#include "support/TestAccounts.h"

#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

// The entry grid over subjects submitted and locked: each column's state in its header, a locked
// column grey and closed to typing, pasting, clearing and filling; a submitted one closed to
// anyone but an administrator.
class TestGridStates : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;
    QPointer<ScoreEntryWindow> w;
    ScoreGridModel* m = nullptr;
    ScoreGridView* v = nullptr;

    // The columns of 一班's grid of all subjects: 数学 (locked), 语文 (submitted), 英语 (entering).
    static constexpr int kMath = 2, kChinese = 3, kEnglish = 4;

    static void changeStates(const std::function<void(Database&, qint64 final, qint64 midterm)>& change)
    {
        DbTransaction tx(gCurrentDb.get());
        const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
        change(gCurrentDb.get(), exams.named(QStringLiteral("第一学期"), QStringLiteral("期末"))->id,
            exams.named(QStringLiteral("第一学期"), QStringLiteral("期中"))->id);
        tx.commit();
    }

    void load()
    {
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        w->loadScores();
    }
    QString status() const { return w->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(); }
    void go(int row, int column) { v->setCurrentIndex(m->index(row, column)); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(k), mods); }
    QString header(int column) const { return m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); }

private slots:
    void init()
    {
        fx.setUp();
        fx.env->exec({
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('201','赵六','二班')",
            "Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 科目信息 (科目名称) values ('英语')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期中','第一学期','期中',1)",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',2,'是')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','语文','第一学期',80)",
        });
        // 英语 is locked too, but in another exam and in another class only.
        changeStates([](Database& db, qint64 final, qint64 midterm) {
            QString why;
            TestAccounts::add(db, QStringLiteral("教务处"), AccountRole::AcademicOffice);
            TestAccounts::add(
                db, QStringLiteral("李老师"), AccountRole::SubjectTeacher, { { {}, "一班", "语文", "第一学期" } });
            ScoreStateChanges::lock(db, final, { { "一班", "数学" }, { "二班", "英语" } }, { "教务处" }, &why);
            ScoreStateChanges::lock(db, midterm, { { "一班", "英语" } }, { "教务处" }, &why);
            ScoreStateChanges::submit(db, final, { { "一班", "语文" } }, { "李老师" });
        });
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

    // The header names each subject's state with who set it in its tooltip; a locked column's cells
    // are grey and say who locked them and when.
    void theColumnsShowTheirStates()
    {
        QCOMPARE(header(kMath), QStringLiteral("数学\n已锁定"));
        QCOMPARE(header(kChinese), QStringLiteral("语文\n已提交"));
        QCOMPARE(header(kEnglish), QStringLiteral("英语"));
        QVERIFY(m->headerData(kMath, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith("已锁定：教务处，"));
        QVERIFY(m->headerData(kEnglish, Qt::Horizontal, Qt::ToolTipRole).isNull());
        // Each header shows both of its lines.
        const QFontMetrics fm = v->horizontalHeader()->fontMetrics();
        QVERIFY(v->horizontalHeader()->height() >= 2 * fm.height());

        const QVariant locked = m->data(m->index(0, kMath), Qt::BackgroundRole);
        QVERIFY(locked.canConvert<QBrush>());
        const QColor grey = locked.value<QBrush>().color();
        QVERIFY2(grey.saturation() == 0 && grey.value() < 255, qPrintable(grey.name()));
        QVERIFY(m->data(m->index(0, kEnglish), Qt::BackgroundRole).isNull());
        const QString tip = m->data(m->index(1, kMath), Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("一班 数学（第一学期 期末）已于 ")) && tip.contains("由 教务处 锁定"),
            qPrintable(tip));
    }

    // Typing, pasting, clearing and filling leave a locked column as it is stored; typing says why.
    // The other columns take the same keys.
    void aLockedColumnRefusesEveryEdit()
    {
        QVERIFY(!(m->flags(m->index(0, kMath)) & Qt::ItemIsEditable));
        go(0, kMath);
        key(Qt::Key_9);
        QCOMPARE(m->text(0, kMath), QStringLiteral("85"));
        QCOMPARE(status(), QStringLiteral("数学已锁定，不能输入（提示中有设置人和时间）。"));
        QApplication::clipboard()->setText(QStringLiteral("70\t71\t72\n60\t61\t62"));
        go(0, kMath);
        key(Qt::Key_V, Qt::ControlModifier);
        v->selectionModel()->select(
            QItemSelection(m->index(0, kMath), m->index(1, kMath)), QItemSelectionModel::ClearAndSelect);
        key(Qt::Key_D, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QCOMPARE(m->text(0, kMath), QStringLiteral("85"));
        QCOMPARE(m->text(1, kMath), QString());
        // The paste reached the open columns: 语文 (submitted, an administrator's) and 英语.
        QCOMPARE(m->text(0, kChinese), QStringLiteral("71"));
        QCOMPARE(m->text(1, kEnglish), QStringLiteral("62"));
        QCOMPARE(m->changedCount(), 4);
    }

    // Who may edit which column: a locked one nobody, a submitted one an administrator alone.
    void whoMayEdit_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("note");
        QTest::newRow("administrator, locked") << true << int(kMath) << false << "由 教务处 锁定";
        QTest::newRow("administrator, submitted") << true << int(kChinese) << true << "";
        QTest::newRow("administrator, entering") << true << int(kEnglish) << true << "";
        QTest::newRow("teacher, locked") << false << int(kMath) << false << "由 教务处 锁定";
        QTest::newRow("teacher, submitted")
            << false << int(kChinese) << false << "由 李老师 提交，只有管理员可以修改其成绩。";
        QTest::newRow("teacher, entering") << false << int(kEnglish) << true << "";
    }
    void whoMayEdit()
    {
        QFETCH(bool, administrator);
        QFETCH(int, column);
        QFETCH(bool, editable);
        QFETCH(QString, note);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"),
            administrator ? AccountRole::Administrator : AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" }, { {}, "一班", "语文", "第一学期" },
                { {}, "一班", "英语", "第一学期" } });
        m->setScope(AccountScope::read(gCurrentDb.get(), QStringLiteral("李老师")));
        m->setContent(loadScoreGrid(
            gCurrentDb.get(), QStringLiteral("一班"), QStringLiteral("第一学期"), ExamChoice::main(), QString()));
        QCOMPARE(bool(m->flags(m->index(1, column)) & Qt::ItemIsEditable), editable);
        QCOMPARE(m->isEditable(1, column), editable);
        QCOMPARE(m->closedNote(column).isEmpty(), note.isEmpty());
        QVERIFY2(m->closedNote(column).contains(note), qPrintable(m->closedNote(column)));
        m->edit({ { 1, column, QStringLiteral("66") } }, QStringLiteral("输入"));
        QCOMPARE(m->changedCount(), editable ? 1 : 0);
    }
};

QTEST_MAIN(TestGridStates)
#include "tst_gridstates.moc"
