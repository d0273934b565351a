// What each role sees and changes through the real windows, on the embedded file and through ODBC:
// the reads are narrowed in the statements, so every list, sheet, figure and export agrees.

#include "analysis/ReportListView.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "maintenance/DataGrid.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportWizard.h"
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/RecordListWindow.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreHistoryWindow.h"
#include "maintenance/ScoreStatesWindow.h"
#include "maintenance/UndoBatchDialog.h"
#include "maintenance/UndoPreviewModel.h"
#include "shell/Globals.h"
#include "support/TestAccounts.h"
#include "support/WizardSteps.h"
#include "support/XlsxReader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kTerm = QStringLiteral("第一学期");

// 一班 and 二班 are one grade (计算机, entered 2024), 三班 is of another major. Each student has 数学
// and 语文: 101 85/70, 102 90/60 in 一班, 201 95/80 in 二班, 301 75/65 in 三班.
QStringList schoolRows()
{
    QStringList rows = {
        "Insert into 专业信息 (专业名称) values ('计算机')",
        "Insert into 专业信息 (专业名称) values ('美术')",
        "Insert into 班级信息 (班级名称,所属专业,年级) values ('一班','计算机',2024)",
        "Insert into 班级信息 (班级名称,所属专业,年级) values ('二班','计算机',2024)",
        "Insert into 班级信息 (班级名称,所属专业,年级) values ('三班','美术',2024)",
        "Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班')",
        "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
        "Insert into 学生信息 (学号,姓名,所属班级) values ('201','王五','二班')",
        "Insert into 学生信息 (学号,姓名,所属班级) values ('301','赵六','三班')",
        "Insert into 科目信息 (科目名称) values ('数学')",
        "Insert into 科目信息 (科目名称) values ('语文')",
        "Insert into 学期信息 (学期名称) values ('第一学期')",
    };
    const QList<std::tuple<const char*, int, int>> scores
        = { { "101", 85, 70 }, { "102", 90, 60 }, { "201", 95, 80 }, { "301", 75, 65 } };
    for (const auto& [number, math, chinese] : scores)
        for (const auto& [subject, score] : { std::pair { "数学", math }, std::pair { "语文", chinese } })
            rows << QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('%1','%2','第一学期',%3)")
                        .arg(QString::fromUtf8(number), QString::fromUtf8(subject))
                        .arg(score);
    return rows;
}

// One account of each role: 教务处, 孙组长 (年级组长 of 计算机), 李老师 (班主任 of 一班) and 王老师
// (任课教师 of 一班 数学); admin is the school's first administrator.
void addAccounts(Database& db)
{
    TestAccounts::add(db, QStringLiteral("教务处"), AccountRole::AcademicOffice);
    TestAccounts::add(db, QStringLiteral("孙组长"), AccountRole::GradeLeader, {}, { { "专业", "计算机" } });
    TestAccounts::add(db, QStringLiteral("李老师"), AccountRole::ClassTeacher, {}, { { "班级", "一班" } });
    TestAccounts::add(
        db, QStringLiteral("王老师"), AccountRole::SubjectTeacher, { { {}, "一班", "数学", "第一学期" } });
}

const QStringList kEverything = { "101 数学 85", "101 语文 70", "102 数学 90", "102 语文 60", "201 数学 95",
    "201 语文 80", "301 数学 75", "301 语文 65" };

template <typename T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromUtf8(name)); }

void press(QWidget* w, const char* name) { QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton); }

QStringList columnOf(const QTreeWidget* list, const QString& caption)
{
    int c = 0;
    while (c < list->columnCount() && !list->headerItem()->text(c).startsWith(caption))
        ++c;
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out << list->topLevelItem(r)->text(c);
    return out;
}

QStringList treeRows(const QTreeWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(r)->text(c);
        out << cells.join(u' ');
    }
    return out;
}

QStringList treeHeaders(const QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

// Rows of a result set or workbook as "学号 科目名称 分数", sorted.
QStringList scoreKeys(const QList<QStringList>& rows, int number, int subject, int score)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << QStringLiteral("%1 %2 %3").arg(r.value(number), r.value(subject), r.value(score));
    out.sort();
    return out;
}

// A student's stored score of the subject in the term, "" for none.
QString storedScore(const QString& number, const QString& subject)
{
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(
        QStringLiteral("select 分数 from 成绩信息 where 学号 = %1 and 科目名称 = %2 and 学期信息 = '第一学期'")
            .arg(SqlText(number), SqlText(subject)));
    return rs->RecordCount() == 1 ? Value::text(rs->valueAt(0, 0)) : QString();
}

qint64 rowOf(const QString& number, const QString& subject)
{
    return gCurrentDb
        ->OpenRecordset(QStringLiteral("select ID from 成绩信息 where 学号 = %1 and 科目名称 = %2")
                            .arg(SqlText(number), SqlText(subject)))
        ->valueAt(0, 0)
        .toLongLong();
}

// Why the write path refuses the account a change of 一班's subject: its own message.
QString refusalOf(const QString& account, const QString& subject)
{
    if (account == QStringLiteral("教务处"))
        return QStringLiteral("您（教务处，教务）不能修改成绩。");
    const QString role = account == QStringLiteral("李老师") ? QStringLiteral("班主任") : QStringLiteral("任课教师");
    return QStringLiteral("您（%1，%2）没有 一班 %3（第一学期）的任课安排，不能修改其成绩。")
        .arg(account, role, subject);
}

} // namespace

class TestScopes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;

    void start(const QString& backend, const QString& account)
    {
        ui = std::make_unique<ScriptedGateway>();
        env = std::make_unique<TestEnv>();
        if (backend == QLatin1String("odbc"))
            env->prepareOdbcSqlite();
        else
            env->prepare();
        env->exec(schoolRows());
        addAccounts(gCurrentDb.get());
        gUserName = account;
    }

    // Every role against the rows it reads, on both engines.
    static void rolesData()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("reads");
        const QList<std::pair<const char*, QStringList>> roles = {
            { "admin", kEverything },
            { "教务处", kEverything },
            { "孙组长", kEverything.mid(0, 6) },
            { "李老师", kEverything.mid(0, 4) },
            { "王老师", { "101 数学 85", "102 数学 90" } },
        };
        for (const char* backend : { "embedded", "odbc" })
            for (const auto& [account, reads] : roles)
                QTest::addRow("%s %s", backend, account)
                    << QString::fromUtf8(backend) << QString::fromUtf8(account) << reads;
    }

private slots:
    void cleanup()
    {
        closeWindowsLeftOpen();
        if (ui)
            for (const QString& path : ui->openedDocuments)
                QFile::remove(path);
        ui.reset();
        env.reset();
        gUserName.clear();
    }

    // The score list and its workbook hold the rows of the account's scope and no other.
    void scoreListAndItsExport_data() { rolesData(); }
    void scoreListAndItsExport()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, reads);
        start(backend, account);
        auto* list = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        list->waitForLoad();
        const RecordsetPtr rs = list->recordset();
        QList<QStringList> shown;
        for (int r = 0; r < rs->RecordCount(); ++r)
            shown << QStringList { Value::text(rs->valueAt(r, 1)), Value::text(rs->valueAt(r, 3)),
                Value::text(rs->valueAt(r, 5)) };
        QCOMPARE(scoreKeys(shown, 0, 1, 2), reads);

        ui->answerMessages({ MsgStyle::Yes });
        press(list, "cmdPrint");
        QCOMPARE(ui->openedDocuments.size(), 1);
        QVector<QStringList> sheet;
        QVERIFY(readFirstSheet(ui->openedDocuments.first(), &sheet));
        QCOMPARE(scoreKeys(QList<QStringList>(sheet.cbegin() + 1, sheet.cend()), 1, 3, 5), reads);
        list->close();
    }

    // The query window's class box lists the classes the account sees; its class sheet, even for a
    // class typed past the box, holds only the rows of the scope.
    void classSheet_data() { rolesData(); }
    void classSheet()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, reads);
        start(backend, account);
        ScoreQueryWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList classes;
        for (const QString& r : reads)
            for (const auto& [number, cls] : { std::pair { "1", "一班" }, { "2", "二班" }, { "3", "三班" } })
                if (r.startsWith(QString::fromUtf8(number)) && !classes.contains(QString::fromUtf8(cls)))
                    classes << QString::fromUtf8(cls);
        QStringList offered = child<DataCombo>(&w, "班级")->items();
        offered.sort();
        classes.sort();
        QCOMPARE(offered, classes);

        auto* sheet = child<ReportListView>(&w, "ListView1");
        QStringList seen;
        for (const QString& cls : { QStringLiteral("一班"), QStringLiteral("二班"), QStringLiteral("三班") }) {
            child<DataCombo>(&w, "班级")->setText(cls);
            child<DataCombo>(&w, "Text4")->setText(kTerm);
            press(&w, "Command2");
            const QStringList headers = treeHeaders(sheet);
            for (const QString& row : treeRows(sheet)) {
                const QStringList cells = row.split(u' ');
                for (int c = 2; c < headers.size() - 1; ++c)
                    if (!cells.value(c).isEmpty())
                        seen << QStringLiteral("%1 %2 %3").arg(cells[0], headers[c], cells[c]);
            }
        }
        seen.sort();
        QCOMPARE(seen, reads);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->prompts().join(u'|')));
    }

    // Ranks of a teacher: the class's own, and the grade's over every class of the grade in the
    // subjects the teacher reads (二班's 95 ranks above 一班's 90), with none of 二班's students shown.
    void statisticsRanks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("ranking"); // 学号 总分 班级排名 年级排名
        for (const char* backend : { "embedded", "odbc" }) {
            // Totals 101 155, 102 150, 201 175 (三班 is another major's).
            QTest::addRow("%s administrator", backend)
                << QString::fromUtf8(backend) << "admin" << QStringList { "101 155 1 2", "102 150 2 3" };
            QTest::addRow("%s class teacher", backend)
                << QString::fromUtf8(backend) << "李老师" << QStringList { "101 155 1 2", "102 150 2 3" };
            // Over 数学 alone: 201 95, 102 90, 101 85.
            QTest::addRow("%s subject teacher", backend)
                << QString::fromUtf8(backend) << "王老师" << QStringList { "102 90 1 2", "101 85 2 3" };
        }
    }
    void statisticsRanks()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, ranking);
        start(backend, account);
        StatisticsWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Picked from the box, the class narrows the subject box to the subjects the account reads of it.
        auto* classBox = child<DataCombo>(&w, "班级");
        classBox->combo()->setCurrentIndex(int(classBox->items().indexOf(QStringLiteral("一班"))) - 1);
        QTest::keyClick(classBox->combo(), Qt::Key_Down);
        QCOMPARE(classBox->Text(), QStringLiteral("一班"));
        QStringList subjects = child<DataCombo>(&w, "科目名称")->items();
        subjects.sort();
        const QStringList readSubjects
            = account == QStringLiteral("王老师") ? QStringList { "数学" } : QStringList { "数学", "语文" };
        QCOMPARE(subjects, readSubjects);
        child<DataCombo>(&w, "班级")->setText(QStringLiteral("一班"));
        child<DataCombo>(&w, "学期信息")->setText(kTerm);
        press(&w, "Option2");
        press(&w, "Command2");
        auto* totals = child<QTreeWidget>(&w, "TotalRanking");
        QStringList rows;
        const QStringList numbers = columnOf(totals, QStringLiteral("学号")),
                          sums = columnOf(totals, QStringLiteral("总分")),
                          inClass = columnOf(totals, QStringLiteral("班级排名")),
                          inGrade = columnOf(totals, QStringLiteral("年级排名"));
        for (int i = 0; i < numbers.size(); ++i)
            rows << QStringList { numbers[i], sums[i], inClass[i], inGrade[i] }.join(u' ');
        QCOMPARE(rows, ranking);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->prompts().join(u'|')));
    }

    // The statistics window's subject box lists what the account reads of the class in the chosen
    // term, and follows a term picked after the class. 王老师 has 一班 数学 in 第一学期, 语文 in 第二学期.
    void statisticsSubjectBox_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        const QStringList both = { "数学", "语文" };
        QTest::newRow("administrator") << "admin" << both << both;
        QTest::newRow("class teacher") << "李老师" << both << both;
        QTest::newRow("subject teacher") << "王老师" << QStringList { "数学" } << QStringList { "语文" };
    }
    void statisticsSubjectBox()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        start(QStringLiteral("embedded"), account);
        env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('第二学期')") });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "语文", "第二学期" } });
        StatisticsWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto pick = [&](const char* box, const QString& text) {
            auto* b = child<DataCombo>(&w, box);
            b->combo()->setCurrentIndex(int(b->items().indexOf(text)) - 1);
            QTest::keyClick(b->combo(), Qt::Key_Down);
            QCOMPARE(b->Text(), text);
        };
        const auto subjects = [&] {
            QStringList listed = child<DataCombo>(&w, "科目名称")->items();
            listed.sort();
            return listed;
        };
        pick("学期信息", kTerm);
        pick("班级", QStringLiteral("一班"));
        QCOMPARE(subjects(), first);
        pick("科目名称", first.first());
        pick("学期信息", QStringLiteral("第二学期"));
        QCOMPARE(subjects(), second);
        // The subject chosen stays where the term lists it too.
        QCOMPARE(child<DataCombo>(&w, "科目名称")->Text(), second.contains(first.first()) ? first.first() : QString());
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->prompts().join(u'|')));
    }

    // The score window writes a teacher's own class and subject and refuses any other with the write
    // path's message, keeping what was typed; 班主任 and 教务 read but change nothing.
    void scoreWindowSave_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("written");
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s teacher inside", backend) << b << "王老师"
                                                        << "数学" << true;
            QTest::addRow("%s teacher outside", backend) << b << "王老师"
                                                         << "语文" << false;
            QTest::addRow("%s class teacher", backend) << b << "李老师"
                                                       << "数学" << false;
            QTest::addRow("%s academic office", backend) << b << "教务处"
                                                         << "数学" << false;
            QTest::addRow("%s administrator", backend) << b << "admin"
                                                       << "语文" << true;
        }
    }
    void scoreWindowSave()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QString, subject);
        QFETCH(bool, written);
        start(backend, account);
        const QString before = storedScore(QStringLiteral("101"), subject);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", subject, kTerm, "88" });
        ui->answerMessages({ MsgStyle::Yes, MsgStyle::No }); // overwrite the stored score; add no more
        QTest::mouseClick(child<QPushButton>(w, "cmdAddNew"), Qt::LeftButton);
        if (written) {
            QCOMPARE(storedScore(QStringLiteral("101"), subject), QStringLiteral("88"));
            return;
        }
        QCOMPARE(ui->prompts(), QStringList { refusalOf(account, subject) });
        QVERIFY(w && w->isVisible());
        QCOMPARE(fieldText(w, 3), QStringLiteral("88"));
        QCOMPARE(storedScore(QStringLiteral("101"), subject), before);
        w->close();
    }

    // The grid's class box offers the classes the account sees; a teacher's grid holds the subjects
    // of its assignments, editable, a 班主任's every subject, closed; a save writes the open cells.
    void gridSave_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QStringList>("columns"); // subject, "+" where editable
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend)
                << b << "admin" << QStringList { "一班", "三班", "二班" } << QStringList { "数学+", "语文+" };
            QTest::addRow("%s class teacher", backend)
                << b << "李老师" << QStringList { "一班" } << QStringList { "数学", "语文" };
            QTest::addRow("%s subject teacher", backend)
                << b << "王老师" << QStringList { "一班" } << QStringList { "数学+" };
        }
    }
    void gridSave()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, classes);
        QFETCH(QStringList, columns);
        start(backend, account);
        auto* w = new ScoreEntryWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList offered = child<DataCombo>(w, "cboClass")->items();
        offered.sort();
        classes.sort();
        QCOMPARE(offered, classes);
        child<DataCombo>(w, "cboClass")->setText(QStringLiteral("一班"));
        child<DataCombo>(w, "cboTerm")->setText(kTerm);
        press(w, "cmdLoad");
        ScoreGridModel* m = w->model();
        QStringList shown;
        const QStringList subjects = m->content().subjects;
        for (int i = 0; i < subjects.size(); ++i)
            shown << subjects[i]
                    + (m->isEditable(0, ScoreGridModel::kFirstScoreColumn + i) ? QStringLiteral("+") : QString());
        QCOMPARE(shown, columns);

        // 101's 数学, the first row and score column.
        m->edit({ { 0, ScoreGridModel::kFirstScoreColumn, QStringLiteral("88") } }, QStringLiteral("输入"));
        const bool open = columns.first().endsWith(u'+');
        QCOMPARE(m->changedCount(), open ? 1 : 0);
        press(w, "cmdSave");
        QCOMPARE(storedScore(QStringLiteral("101"), QStringLiteral("数学")), open ? "88" : "85");
        w->close();
    }

    // The import's preview refuses the rows outside the account's scope with the write path's
    // message and shows none of their stored scores; 导入 writes the rest.
    void importedRows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("stored"); // 101's 数学 and 语文 after the import
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend) << b << "admin"
                                                       << "88 77";
            QTest::addRow("%s subject teacher", backend) << b << "王老师"
                                                         << "88 70";
        }
    }
    void importedRows()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QString, stored);
        start(backend, account);
        ImportWizard wizard(ImportTarget::Scores);
        wizard.show();
        child<QPlainTextEdit>(&wizard, "txtPaste")
            ->setPlainText(QStringLiteral("学号,科目名称,学期信息,分数\n101,数学,第一学期,88\n101,语文,第一学期,77\n"));
        press(&wizard, "cmdNext");
        QVERIFY(stepsDone(wizard));
        QVERIFY(wizard.plan());
        QStringList items;
        for (const ImportItem& i : wizard.plan()->items())
            items << QStringLiteral("%1 %2 %3 %4").arg(i.second).arg(i.status).arg(i.oldValue, i.reason).trimmed();
        const QString chinese = account == QLatin1String("admin")
            ? QStringLiteral("语文 %1 70").arg(ImportItem::Change)
            : QStringLiteral("语文 %1  %2").arg(ImportItem::Refused).arg(refusalOf(account, QStringLiteral("语文")));
        QCOMPARE(items, (QStringList { QStringLiteral("数学 %1 85").arg(ImportItem::Change), chinese }));
        press(&wizard, "cmdImport");
        QVERIFY(stepsDone(wizard));
        QCOMPARE(storedScore(QStringLiteral("101"), QStringLiteral("数学")) + u' '
                + storedScore(QStringLiteral("101"), QStringLiteral("语文")),
            stored);
    }

    // An administrator's batch over two classes: a teacher's history and undo see only the teacher's
    // record, the preview counts the other, and the undo puts back only what the account may change.
    void historyAndUndo_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("after"); // 101's and 201's 数学 after the undo
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend)
                << b << "admin" << QStringList { "201 数学 95→99", "101 数学 85→88" } << "85 95";
            QTest::addRow("%s subject teacher", backend)
                << b << "王老师" << QStringList { "101 数学 85→88" } << "85 99";
            QTest::addRow("%s class teacher", backend) << b << "李老师" << QStringList { "101 数学 85→88" } << "88 99";
        }
    }
    void historyAndUndo()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, history);
        QFETCH(QString, after);
        start(backend, account);
        const qint64 exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), kTerm);
        ScoreBatch batch;
        batch.source = ScoreSource::Import;
        for (const auto& [number, before, now] : { std::tuple { "101", "85", "88" }, std::tuple { "201", "95", "99" } })
            batch.changes << ScoreChange { rowOf(QString::fromUtf8(number), QStringLiteral("数学")),
                { QString::fromUtf8(number), QStringLiteral("数学"), kTerm, exam }, QString::fromUtf8(before),
                QString::fromUtf8(now) };
        qint64 written = 0;
        {
            DbTransaction tx(gCurrentDb.get());
            written = ScoreChanges::write(gCurrentDb.get(), batch, { QStringLiteral("admin") }).batch;
            tx.commit();
        }
        QVERIFY(written != 0);

        auto* w = new ScoreHistoryWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->waitForLoad();
        const RecordsetPtr rs = child<DataGrid>(w, "DG")->recordset();
        QStringList shown;
        for (int i = 0; i < rs->RecordCount(); ++i) {
            const auto text
                = [&](const char* f) { return Value::text(rs->valueAt(i, rs->fieldIndex(QString::fromUtf8(f)))); };
            shown << QStringLiteral("%1 %2 %3→%4").arg(text("学号"), text("科目名称"), text("原值"), text("新值"));
        }
        QCOMPARE(shown, history);
        w->close();

        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<UndoBatchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->model()->rowCount(), history.size());
            QCOMPARE(child<QLabel>(dialog, "lblBatch")->text().contains(QStringLiteral("另有 1 条修改不在您的范围内")),
                history.size() == 1);
            QTest::mouseClick(child<QPushButton>(dialog, "cmdUndo"), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        undoBatchWithPreview(nullptr, written);
        QCOMPARE(storedScore(QStringLiteral("101"), QStringLiteral("数学")) + u' '
                + storedScore(QStringLiteral("201"), QStringLiteral("数学")),
            after);
        if (account == QStringLiteral("李老师"))
            QCOMPARE(ui->prompts().value(0), refusalOf(account, QStringLiteral("数学")));
    }

    // The grid's subject box lists the subjects the account reads of the chosen class and term: a
    // teacher's assignments there (王老师 has 一班 数学 in 第一学期 and 一班 语文 in 第二学期), every
    // subject for whoever reads the class whole; with no class or term yet, those of any.
    void gridSubjectBox_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("subjects");
        const QStringList both = { "数学", "语文" };
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend) << b << "admin"
                                                       << "一班"
                                                       << "第一学期" << both;
            QTest::addRow("%s class teacher", backend) << b << "李老师"
                                                       << "一班"
                                                       << "第一学期" << both;
            QTest::addRow("%s subject teacher", backend) << b << "王老师"
                                                         << "一班"
                                                         << "第一学期" << QStringList { "数学" };
            QTest::addRow("%s subject teacher, next term", backend) << b << "王老师"
                                                                    << "一班"
                                                                    << "第二学期" << QStringList { "语文" };
            QTest::addRow("%s subject teacher, nothing chosen", backend) << b << "王老师"
                                                                         << ""
                                                                         << "" << both;
        }
    }
    void gridSubjectBox()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QString, className);
        QFETCH(QString, term);
        QFETCH(QStringList, subjects);
        start(backend, account);
        env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('第二学期')") });
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "语文", "第二学期" } });
        auto* w = new ScoreEntryWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        child<DataCombo>(w, "cboClass")->setText(className);
        child<DataCombo>(w, "cboTerm")->setText(term);
        auto* box = child<QComboBox>(w, "cboSubject");
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        QCOMPARE(listed, QStringList { QStringLiteral("（全部科目）") } + subjects);
        w->close();
    }

    // The states window shows the classes and subjects the account reads in the exam's term; a cell
    // of another teacher's is blank and not picked with its row, and the records of the changes of
    // state are those of the cells shown. 王老师 has 一班 数学 and 二班 语文; admin locked 一班 数学 and
    // 二班 数学 before.
    void statesWindow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("table"); // a row a class: its cells, "-" for blank
        QTest::addColumn<QStringList>("records"); // class and subject
        const QString l = QStringLiteral("已锁定"), e = QStringLiteral("录入中");
        const QStringList all = { "一班 " + l + ' ' + e, "三班 " + e + ' ' + e, "二班 " + l + ' ' + e };
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend)
                << b << "admin" << all << QStringList { "二班 数学", "一班 数学" };
            QTest::addRow("%s academic office", backend)
                << b << "教务处" << all << QStringList { "二班 数学", "一班 数学" };
            QTest::addRow("%s grade leader", backend)
                << b << "孙组长" << QStringList { all[0], all[2] } << QStringList { "二班 数学", "一班 数学" };
            QTest::addRow("%s class teacher", backend)
                << b << "李老师" << QStringList { all[0] } << QStringList { "一班 数学" };
            QTest::addRow("%s subject teacher", backend)
                << b << "王老师" << QStringList { "一班 " + l + " -", "二班 - " + e } << QStringList { "一班 数学" };
        }
    }
    void statesWindow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, table);
        QFETCH(QStringList, records);
        start(backend, account);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { {}, "二班", "语文", "第一学期" } });
        const qint64 exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), kTerm);
        {
            DbTransaction tx(gCurrentDb.get());
            QString why;
            QCOMPARE(ScoreStateChanges::lock(gCurrentDb.get(), exam,
                         { { QStringLiteral("一班"), QStringLiteral("数学") },
                             { QStringLiteral("二班"), QStringLiteral("数学") } },
                         { QStringLiteral("admin") }, &why),
                2);
            tx.commit();
        }
        ScoreStatesWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget* states = w.states();
        QStringList shown;
        for (int r = 0; r < states->rowCount(); ++r) {
            QStringList cells = { states->verticalHeaderItem(r)->text() };
            for (int c = 0; c < states->columnCount(); ++c) {
                QCOMPARE(
                    states->horizontalHeaderItem(c)->text(), c == 0 ? QStringLiteral("数学") : QStringLiteral("语文"));
                const QString text = states->item(r, c)->text();
                cells << (text.isEmpty() ? QStringLiteral("-") : text);
            }
            shown << cells.join(u' ');
        }
        QCOMPARE(shown, table);
        auto* log = child<QTableWidget>(&w, "gridStateRecords");
        QStringList logged;
        for (int r = 0; r < log->rowCount(); ++r)
            logged << log->item(r, 1)->text() + u' ' + log->item(r, 2)->text();
        QCOMPARE(logged, records);

        if (account != QStringLiteral("王老师"))
            return;
        // The second row, 二班, picked by its header: only 语文 is submitted.
        states->selectRow(1);
        ui->answerMessages({ 6 });
        press(&w, "cmdSubmit");
        QVERIFY2(ui->prompts().value(0).contains(QStringLiteral("二班 语文（第一学期 期末）")),
            qPrintable(ui->prompts().join(u'|')));
        const ScoreStates now = ScoreStates::read(gCurrentDb.get(), { exam });
        QCOMPARE(now.of(exam, QStringLiteral("二班"), QStringLiteral("语文")), EntryState::Submitted);
        QCOMPARE(now.of(exam, QStringLiteral("二班"), QStringLiteral("数学")), EntryState::Locked);
    }

    // The history's account box: a non-administrator sees the accounts of the batches it sees a
    // record of, and itself. admin changed 102 语文 (一班), 赵老师 201 数学 (二班), 王老师 101 数学.
    void historyAccountBox_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("accounts");
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend) << b << "admin" << QStringList { "admin", "王老师", "赵老师" };
            QTest::addRow("%s academic office", backend)
                << b << "教务处" << QStringList { "admin", "王老师", "赵老师" };
            QTest::addRow("%s grade leader", backend)
                << b << "孙组长" << QStringList { "admin", "孙组长", "王老师", "赵老师" };
            QTest::addRow("%s class teacher", backend) << b << "李老师" << QStringList { "admin", "李老师", "王老师" };
            QTest::addRow("%s subject teacher", backend) << b << "王老师" << QStringList { "王老师" };
        }
    }
    void historyAccountBox()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(QStringList, accounts);
        start(backend, account);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("赵老师"), AccountRole::SubjectTeacher,
            { { {}, "二班", "数学", "第一学期" } });
        const qint64 exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), kTerm);
        for (const auto& [who, number, subject, before] : { std::tuple { "admin", "102", "语文", "60" },
                 std::tuple { "赵老师", "201", "数学", "95" }, std::tuple { "王老师", "101", "数学", "85" } }) {
            ScoreBatch batch;
            batch.changes << ScoreChange { rowOf(QString::fromUtf8(number), QString::fromUtf8(subject)),
                { QString::fromUtf8(number), QString::fromUtf8(subject), kTerm, exam }, QString::fromUtf8(before),
                QStringLiteral("99") };
            DbTransaction tx(gCurrentDb.get());
            QVERIFY(ScoreChanges::write(gCurrentDb.get(), batch, { QString::fromUtf8(who) }).batch != 0);
            tx.commit();
        }
        auto* w = new ScoreHistoryWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->waitForLoad();
        QStringList listed = child<DataCombo>(w, "cboAccount")->items();
        listed.sort();
        accounts.sort();
        QCOMPARE(listed, accounts);
        w->close();
    }

    // Locks and reopenings are 管理员's and 教务's: the states window offers them to no one else, and
    // the data layer refuses a teacher's lock.
    void locks_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("locks");
        for (const char* backend : { "embedded", "odbc" }) {
            const QString b = QString::fromUtf8(backend);
            QTest::addRow("%s administrator", backend) << b << "admin" << true;
            QTest::addRow("%s academic office", backend) << b << "教务处" << true;
            QTest::addRow("%s class teacher", backend) << b << "李老师" << false;
            QTest::addRow("%s subject teacher", backend) << b << "王老师" << false;
        }
    }
    void locks()
    {
        QFETCH(QString, backend);
        QFETCH(QString, account);
        QFETCH(bool, locks);
        start(backend, account);
        const qint64 exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), kTerm);
        {
            ScoreStatesWindow w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(child<QPushButton>(&w, "cmdLock")->isEnabled(), locks);
            QCOMPARE(child<QPushButton>(&w, "cmdReopen")->isEnabled(), locks);
        }
        QString why;
        DbTransaction tx(gCurrentDb.get());
        const int locked = ScoreStateChanges::lock(
            gCurrentDb.get(), exam, { { QStringLiteral("一班"), QStringLiteral("数学") } }, { account }, &why);
        QCOMPARE(locked, locks ? 1 : -1); // -1: refused
        QCOMPARE(why.isEmpty(), locks);
    }

    // A write that bypasses every window, straight into the one write path with a key of another
    // class, is refused and writes nothing: no score and no record.
    void plantedWriteIsRefused_data() { addEngineRows(); }
    void plantedWriteIsRefused()
    {
        QFETCH(QString, backend);
        start(backend, QStringLiteral("王老师"));
        const qint64 exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), kTerm);
        ScoreBatch batch;
        batch.changes << ScoreChange { rowOf(QStringLiteral("201"), QStringLiteral("数学")),
            { QStringLiteral("201"), QStringLiteral("数学"), kTerm, exam }, QStringLiteral("95"),
            QStringLiteral("100") };
        DbTransaction tx(gCurrentDb.get());
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, { QStringLiteral("王老师") });
        tx.commit();
        QCOMPARE(
            r.refusal, QStringLiteral("您（王老师，任课教师）没有 二班 数学（第一学期）的任课安排，不能修改其成绩。"));
        QCOMPARE(storedScore(QStringLiteral("201"), QStringLiteral("数学")), QStringLiteral("95"));
        QCOMPARE(
            gCurrentDb->OpenRecordset(QStringLiteral("select count(1) from 成绩修改记录"))->valueAt(0, 0).toInt(), 0);
    }
};

QTEST_MAIN(TestScopes)
#include "tst_scopes.moc"
