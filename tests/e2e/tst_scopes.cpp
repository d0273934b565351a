// What each role sees and changes through the real windows, on the embedded file and through ODBC:
// the reads are narrowed in the statements, so every list, sheet, figure and export agrees.

#include "analysis/ReportListView.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "maintenance/MaintenanceFixture.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"
#include "support/TestAccounts.h"
#include "support/XlsxReader.h"

#include <QAbstractButton>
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
};

QTEST_MAIN(TestScopes)
#include "tst_scopes.moc"
