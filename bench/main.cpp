// scorebook-bench: the paths whose cost grows with the school, each measured beside its limit in
// one run (medians of several repetitions): reading the score list's result set, filtering and
// sorting it, the class score sheet and the statistics (also for a teacher beside an administrator) (also with a
// simulated 1 ms round trip per statement, as to a server on the school's network), and the export to a workbook; the
// import's readers on their worst files, in time and memory beside their bounds.
//
//   scorebook-bench [--db FILE] [--rows N] [--reps N] [--only CASE] (--help lists the cases)

#include "BenchOptions.h"
#include "BenchTable.h"
#include "EntryImportBench.h"
#include "ExamsBench.h"
#include "HistoryBench.h"
#include "LeanReader.h"
#include "Measure.h"
#include "ReadersBench.h"
#include "ScopeBench.h"
#include "ServerListBench.h"
#include "ServerWindowsBench.h"
#include "SlipsBench.h"
#include "SqliteReader.h"
#include "StandbyBench.h"
#include "StartupBench.h"
#include "WindowsBench.h"
#include "YearEndBench.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ScoreTally.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/LargeSchool.h"
#include "data/PasswordHash.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "shell/UiGateway.h"
#include "support/LookupAlgorithms.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <numeric>

namespace {

// Answers every dialog without showing it; a written workbook is removed instead of opened.
class SilentGateway : public UiGateway
{
public:
    int messageBox(const QString&, int style, const QString&) override
    {
        return (style & MsgStyle::ButtonMask) == MsgStyle::YesNoButtons ? MsgStyle::Yes : MsgStyle::Ok;
    }
    int choiceBox(const QString&, const QStringList& buttons, int, const QString&) override
    {
        return int(buttons.size()) - 1;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString inputBox(const QString&, const QString&, const QString& d) override { return d; }
    bool canOpenDocument(const QString&) override { return true; }
    bool openDocument(const QString& path) override
    {
        QFile::remove(path);
        return true;
    }
    bool startProcess(const QString&) override { return false; }
    void endProcess(int) override { }
};

int g_reps = 5;
bool g_roundTrip = false;
int g_statements = 0;

double mib(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Every statement through the database object is counted, and with the round trip on it waits a
// millisecond first.
void installStatementHook()
{
    Database::setStatementLog([](const QString&) {
        ++g_statements;
        if (g_roundTrip)
            measure::roundTrip();
    });
}

// A statement sent beside the database object (the hand-written limits), with the same round trip.
QSqlQuery handQuery(const QString& sql)
{
    if (g_roundTrip)
        measure::roundTrip();
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench-hand"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        std::fprintf(stderr, "hand query failed: %s\n", qPrintable(sql));
    return q;
}

// The rows of the term's main exam, the exam the described windows show: " and 考试编号=N", empty
// for a school without exams. Set for the term the cases use.
QString g_mainExamRows;

QString mainExamRows(const QString& term)
{
    const std::optional<Exam> main = ExamCatalog::read(gCurrentDb.get()).mainOf(term);
    return main ? QStringLiteral(" and 考试编号=%1").arg(main->id) : QString();
}

QString sheetFilter(const QString& cls, const QString& term)
{
    return QStringLiteral(" WHERE (所属班级=") + SqlText(cls) + QStringLiteral(" and 学期信息=") + SqlText(term)
        + g_mainExamRows + u')';
}

// The limit of a sheet: one pivot written by hand for the school's twelve subjects.
int handSheet(const QString& cls, const QString& term)
{
    QString sql = QStringLiteral("SELECT 学号, 姓名");
    for (int s = 0; s < LargeSchool::kSubjects; ++s)
        sql += QStringLiteral(", max(CASE WHEN 科目名称=%1 THEN 分数 END)").arg(SqlText(LargeSchool::subjectName(s)));
    QSqlQuery q = handQuery(
        sql + QStringLiteral(" FROM viw成绩") + sheetFilter(cls, term) + QStringLiteral(" GROUP BY 学号, 姓名"));
    int cells = 0;
    while (q.next())
        for (int c = 0; c < 2 + LargeSchool::kSubjects; ++c)
            cells += q.value(c).isNull() ? 0 : 1;
    return cells;
}

// Reads every value of the first `columns` columns of every row, as a window would; the rows read.
int readRows(QSqlQuery& q, int columns)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

// The limit of the statistics: the ranking and every figure of the text in one statement.
int handStatistics(const QString& filter)
{
    QString sql = QStringLiteral("select 学号, 姓名, 分数, count(1) over (), sum(分数) over ()");
    for (const ScoreBand& band : scoreBands())
        sql += QStringLiteral(", count(CASE WHEN ") + QString::fromUtf8(band.condition).mid(5).trimmed()
            + QStringLiteral(" THEN 1 END) over ()");
    QSqlQuery q
        = handQuery(sql + QStringLiteral(" from viw成绩 where ") + filter + QStringLiteral(" order by 分数 desc"));
    return readRows(q, 10);
}

// The limit of the class's figures: each student's total over the selection, then every figure of
// the class in one statement.
int handClassFigures(const QString& filter)
{
    QSqlQuery q = handQuery(QStringLiteral("select count(t), sum(t), avg(t), min(t), max(t), avg(t * t), "
                                           "count(CASE WHEN t >= 60 THEN 1 END) from (select 学号, sum(分数) t "
                                           "from viw成绩 where ")
        + filter + QStringLiteral(" group by 学号)"));
    int values = 0;
    while (q.next())
        for (int c = 0; c < 7; ++c)
            values += q.value(c).isNull() ? 0 : 1;
    return values;
}

// The classes of a class's grade: its major's classes of the same entry year (年级).
QString gradeClasses(const QString& cls)
{
    return QStringLiteral("(select g.班级名称 from 班级信息 g inner join 班级信息 x on x.所属专业 = g.所属专业 and "
                          "x.年级 = g.年级 where x.班级名称=%1)")
        .arg(SqlText(cls));
}

// The limit of 总分排名: the class's students by their total of the term, ranked in the class and in
// the grade, in one statement.
int handTotalRanking(const QString& cls, const QString& term)
{
    QSqlQuery q = handQuery(QStringLiteral(
        "select 学号, 姓名, t, classRank, gradeRank from (select 学号, 姓名, 所属班级, t, "
        "rank() over (partition by 所属班级 order by t desc) classRank, rank() over (order by t desc) gradeRank "
        "from (select 学号, 姓名, 所属班级, sum(分数) t from viw成绩 where 学期信息=%1%3 and 所属班级 in %4 "
        "group by 学号, 姓名, 所属班级)) where 所属班级=%2 order by t desc")
                                .arg(SqlText(term), SqlText(cls), g_mainExamRows, gradeClasses(cls)));
    return readRows(q, 5);
}

// The term's main exam and the exam the statistics window compares it with unasked (the one before);
// 0 for none.
qint64 g_mainExam = 0;
qint64 g_comparedExam = 0;

// The limit of 进退步: per subject and for the total, how many of the class's students rank in both
// exams and their mean change of rank in the class and in the grade, in one statement.
int handRankChanges(const QString& cls, const QString& term)
{
    if (g_mainExam == 0 || g_comparedExam == 0)
        return 0;
    QSqlQuery q = handQuery(QStringLiteral(
        "with g as (select 学号, 所属班级, 科目名称, 考试编号, 分数 from viw成绩 where 学期信息=%1 and "
        "考试编号 in (%3, %4) and 所属班级 in %5), "
        "t as (select 学号, 所属班级, 科目名称, 考试编号, 分数 v from g where 分数 is not null union all "
        "select 学号, 所属班级, '', 考试编号, sum(分数) from g group by 学号, 所属班级, 考试编号), "
        "r as (select 学号, 所属班级, 科目名称, 考试编号, rank() over (partition by 科目名称, 考试编号, 所属班级 "
        "order by v desc) cr, rank() over (partition by 科目名称, 考试编号 order by v desc) gr from t), "
        "d as (select 科目名称, max(case when 考试编号=%3 then cr end) - max(case when 考试编号=%4 then cr end) dc, "
        "max(case when 考试编号=%3 then gr end) - max(case when 考试编号=%4 then gr end) dg from r where 所属班级=%2 "
        "group by 学号, 科目名称) select 科目名称, count(dc), avg(dc), avg(dg) from d group by 科目名称")
                                .arg(SqlText(term), SqlText(cls), QString::number(g_comparedExam),
                                    QString::number(g_mainExam), gradeClasses(cls)));
    return readRows(q, 4);
}

// The statements the score list window sends from its opening until every row is there, each once
// in the order sent (its first screen and the rest read meanwhile are one statement).
QStringList scoreListStatements()
{
    QStringList sent;
    Database::setStatementLog([&](const QString& sql) {
        if (!sent.contains(sql))
            sent << sql;
    });
    {
        RecordListWindow list(recordKind(QStringLiteral("cjxx")));
        list.waitForLoad();
    }
    installStatementHook();
    return sent;
}

// Runs the event loop until the window has every row; the longest the loop was held meanwhile.
double longestPauseWhileLoading(RecordListWindow& list)
{
    return measure::longestPauseWhile([&list] { return list.isLoading(); });
}

// The score list window beside the lean C reader running the statements it sends: from its
// opening to its first screen and to every row there; the longest the event loop waits while the
// rest load and during a refresh (返回, the click itself included); the memory it holds and what
// stays once it is closed (nothing trimmed by the benchmark meanwhile).
void scoreListWindowCases(const std::string& file)
{
    const QStringList statements = scoreListStatements();
    std::vector<std::string> utf8;
    for (const QString& s : statements)
        utf8.push_back(s.toStdString());
    std::size_t leanBytes = 0, leanRows = 0;
    const double leanMs = measure::medianMillis(g_reps, [&] {
        leanBytes = leanRows = 0;
        for (const std::string& s : utf8) {
            const LeanTable t = readLean(file, s);
            leanBytes += t.bytes();
            leanRows = std::max(leanRows, t.rows);
        }
    });

    std::vector<double> firstScreens, pauses, allRows, refreshBlocks;
    for (int i = 0; i < g_reps; ++i) {
        QElapsedTimer t;
        t.start();
        auto list = std::make_unique<RecordListWindow>(recordKind(QStringLiteral("cjxx")));
        list->show();
        QApplication::processEvents();
        firstScreens.push_back(double(t.nsecsElapsed()) / 1e6);
        pauses.push_back(longestPauseWhileLoading(*list));
        allRows.push_back(double(t.nsecsElapsed()) / 1e6);

        QElapsedTimer click;
        click.start();
        list->findChild<QPushButton*>(QStringLiteral("cmdBack"))->click();
        const double clickMs = double(click.nsecsElapsed()) / 1e6;
        refreshBlocks.push_back(std::max(clickMs, longestPauseWhileLoading(*list)));
    }
    // The memory: the process before the window opens (what it freed before returned first), with
    // every row shown, and once the window is closed, as the window leaves it.
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    const qint64 before = measure::residentBytes();
    qint64 held = 0, afterClose = 0;
    {
        auto list = std::make_unique<RecordListWindow>(recordKind(QStringLiteral("cjxx")));
        list->show();
        longestPauseWhileLoading(*list);
        held = measure::residentBytes() - before;
        list->close();
        list.reset();
        QApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone(); // the result goes on a thread of the pool
        afterClose = measure::residentBytes() - before;
    }
    std::printf(
        "\nScore list window (成绩信息管理), %zu rows; the limit runs its %lld statements with libsqlite3 alone\n",
        leanRows, static_cast<long long>(statements.size()));
    std::printf("%-44s %11s %11s %9s\n", "case", "ours ms", "limit ms", "ratio");
    row("first screen (vs 100 ms)", measure::median(firstScreens), 100.0);
    row("every row there (vs lean C reader)", measure::median(allRows), leanMs);
    row("  longest pause while the rest load (vs 100 ms)", measure::median(pauses), 100.0);
    row("  longest block of a refresh, 返回 (vs 100 ms)", measure::median(refreshBlocks), 100.0);
    std::printf("%-44s %8.1f MiB held with every row (%.2fx the lean reader's %.1f MiB), %.1f MiB once closed\n",
        "  memory, score list window", mib(held), double(held) / double(std::max<std::size_t>(leanBytes, 1)),
        mib(qint64(leanBytes)), mib(afterClose));
}

void resultSetCases(const std::string& file)
{
    header("Score list result set: select * from [成绩信息]");
    const QString sql = QStringLiteral("select * from [成绩信息]");
    const std::string sqlUtf8 = sql.toStdString();

    const double cMs = measure::medianMillis(g_reps, [&] { readLean(file, sqlUtf8); });
    RecordsetPtr rs;
    const double oursMs = measure::medianMillis(
        g_reps, [&] { rs = gCurrentDb->OpenRecordset(sql); }, [&] { rs.reset(); });
    row("open on all rows (vs lean C reader)", oursMs, cMs);

    // Memory: what the open holds at its peak and afterwards, against the values' own bytes.
    rs.reset();
    malloc_trim(0);
    const qint64 before = measure::residentBytes();
    measure::resetPeak();
    rs = gCurrentDb->OpenRecordset(sql);
    const qint64 oursPeak = measure::peakBytes() - before, oursHeld = measure::residentBytes() - before;
    rs.reset();
    rs = gCurrentDb->OpenRecordset(sql);
    // The filters' and sorts' limits work on every value as a tagged cell.
    SqliteTable ref;
    malloc_trim(0);
    const qint64 beforeC = measure::residentBytes();
    measure::resetPeak();
    ref = readWithSqlite(file, sqlUtf8);
    const qint64 cPeak = measure::peakBytes() - beforeC;
    const double raw = double(ref.rawBytes);
    std::printf("%-44s %8.1f MiB peak, %8.1f MiB held = %.2fx the raw %.1f MiB (%.0f bytes a row)\n", "  memory, ours",
        mib(oursPeak), mib(oursHeld), double(oursHeld) / raw, mib(qint64(raw)), double(oursHeld) / double(ref.rows));
    std::printf("%-44s %8.1f MiB peak\n", "  memory, C reader of tagged cells", mib(cPeak));

    // Filters and sorts against the same work in plain C++ on the reference's columns.
    const int subject = 2, number = 1, score = 4;
    const std::string needle = "学";
    std::vector<int> view;
    const double likeC = measure::medianMillis(g_reps, [&] {
        view.clear();
        for (std::size_t r = 0; r < ref.rows; ++r)
            if (ref.text(subject, r).find(needle) != std::string_view::npos)
                view.push_back(int(r));
    });
    const double likeOurs
        = measure::medianMillis(g_reps, [&] { rs->setFilter(QStringLiteral("[科目名称]  like '%学%'")); });
    row("text filter like '%学%' (vs substring search)", likeOurs, likeC);
    const double eqC = measure::medianMillis(g_reps, [&] {
        view.clear();
        for (std::size_t r = 0; r < ref.rows; ++r)
            if (ref.cell(score, r).type != SQLITE_NULL && ref.cell(score, r).number == 85.0)
                view.push_back(int(r));
    });
    const double eqOurs = measure::medianMillis(g_reps, [&] { rs->setFilter(QStringLiteral("[分数]  = 85")); });
    row("number filter = 85 (vs a loop)", eqOurs, eqC);
    rs->setFilter(QString());

    std::vector<int> all(ref.rows);
    const auto fill = [&] { std::iota(all.begin(), all.end(), 0); };
    const double sortTextC = measure::medianMillis(
        g_reps,
        [&] {
            std::stable_sort(
                all.begin(), all.end(), [&](int a, int b) { return ref.text(number, a) < ref.text(number, b); });
        },
        fill);
    const double sortTextOurs = measure::medianMillis(
        g_reps, [&] { rs->setSort(QStringLiteral("[学号] ASC")); }, [&] { rs->setSort(QString()); });
    row("sort [学号] ASC (vs std::stable_sort)", sortTextOurs, sortTextC);
    const double sortNumC = measure::medianMillis(
        g_reps,
        [&] {
            std::stable_sort(all.begin(), all.end(),
                [&](int a, int b) { return ref.cell(score, a).number > ref.cell(score, b).number; });
        },
        fill);
    const double sortNumOurs = measure::medianMillis(
        g_reps, [&] { rs->setSort(QStringLiteral("[分数] DESC")); }, [&] { rs->setSort(QString()); });
    row("sort [分数] DESC (vs std::stable_sort)", sortNumOurs, sortNumC);
    // A sort of a filtered view orders the rows that pass; it does not filter again.
    rs->setFilter(QStringLiteral("[科目名称]  like '%学%'"));
    std::vector<int> passing;
    for (std::size_t r = 0; r < ref.rows; ++r)
        if (ref.text(subject, r).find(needle) != std::string_view::npos)
            passing.push_back(int(r));
    std::vector<int> some;
    const double sortFilteredC = measure::medianMillis(
        g_reps,
        [&] {
            std::stable_sort(some.begin(), some.end(),
                [&](int a, int b) { return ref.cell(score, a).number > ref.cell(score, b).number; });
        },
        [&] { some = passing; });
    const double sortFilteredOurs = measure::medianMillis(
        g_reps, [&] { rs->setSort(QStringLiteral("[分数] DESC")); }, [&] { rs->setSort(QString()); });
    row("sort [分数] DESC of the filtered view", sortFilteredOurs, sortFilteredC);
    rs.reset();
}

void sheetAndStatisticsCases()
{
    const QString term = LargeSchool::termName(0);
    const QString cls = LargeSchool::className(0); // 60 students
    const QString subject = LargeSchool::subjectName(1);
    const auto setUpStatistics = [&](StatisticsWindow& w, bool allOfThem) {
        w.findChild<DataCombo*>(QStringLiteral("学期信息"))->setText(term);
        w.findChild<DataCombo*>(QStringLiteral("班级"))->setText(cls);
        w.findChild<DataCombo*>(QStringLiteral("科目名称"))->setText(subject);
        w.findChild<QRadioButton*>(allOfThem ? QStringLiteral("Option2") : QStringLiteral("Option1"))->setChecked(true);
    };
    g_mainExamRows = mainExamRows(term);
    {
        const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
        const std::optional<Exam> main = exams.mainOf(term);
        const std::optional<Exam> before = main ? exams.before(main->id) : std::nullopt;
        g_mainExam = main ? main->id : 0;
        g_comparedExam = before ? before->id : 0;
    }
    const QString oneSubject = QStringLiteral(" 所属班级=") + SqlText(cls) + QStringLiteral(" and 科目名称=")
        + SqlText(subject) + QStringLiteral(" and 学期信息=") + SqlText(term) + g_mainExamRows;
    const QString allSubjects = QStringLiteral(" 所属班级=") + SqlText(cls) + QStringLiteral(" and 学期信息=")
        + SqlText(term) + g_mainExamRows;

    for (bool trip : { false, true }) {
        g_roundTrip = trip;
        header(trip ? "Class sheet and statistics, 1 ms round trip per statement (a server on the network)"
                    : "Class sheet and statistics, embedded");
        const int reps = trip ? std::max(1, g_reps / 2) : g_reps;
        const double sheetOurs = measure::medianMillis(reps, [&] { queryClassScoreSheet(cls, term); });
        const double sheetLookup = measure::medianMillis(reps, [&] { lookup::classScoreSheet(cls, term); });
        const double sheetHand = measure::medianMillis(reps, [&] { handSheet(cls, term); });
        row("class sheet 60 x 12 (vs one pivot query)", sheetOurs, sheetHand);
        rowFaster("class sheet 60 x 12 (vs a lookup per cell)", sheetOurs, sheetLookup);

        const auto grade = [&](auto fn) {
            for (int c = 0; c < 40; ++c)
                fn(LargeSchool::className(c), term);
        };
        const double gradeOurs = measure::medianMillis(
            reps, [&] { grade([](const QString& c, const QString& t) { queryClassScoreSheet(c, t); }); });
        const double gradeHand
            = measure::medianMillis(reps, [&] { grade([](const QString& c, const QString& t) { handSheet(c, t); }); });
        const double gradeLookup = measure::medianMillis(
            1, [&] { grade([](const QString& c, const QString& t) { lookup::classScoreSheet(c, t); }); });
        row("class sheets of a grade, 40 classes (vs pivot)", gradeOurs, gradeHand);
        rowFaster("class sheets of a grade (vs a lookup per cell)", gradeOurs, gradeLookup, "(one run)");

        // The window from its making to its whole run (生成排名): every statement it sends, its
        // lists' reads and the choices' included, against one hand-written query per figure set:
        // the text and ranking, the class's figures, 总分排名 and, where the window compares with the
        // exam before (as it does unasked), 进退步; with 对比 set to none, the first three alone.
        for (bool compared : { true, false })
            for (bool all : { false, true }) {
                const QString& filter = all ? allSubjects : oneSubject;
                const double ours = measure::medianMillis(reps, [&] {
                    StatisticsWindow w;
                    setUpStatistics(w, all);
                    if (!compared) {
                        emit w.findChild<DataCombo*>(QStringLiteral("学期信息"))->Click(); // as a pick of the term
                        w.findChild<QComboBox*>(QStringLiteral("对比考试"))->setCurrentIndex(0);
                    }
                    w.refreshFigures();
                });
                const double hand = measure::medianMillis(reps, [&] {
                    handStatistics(filter);
                    handClassFigures(filter);
                    handTotalRanking(cls, term);
                    if (compared)
                        handRankChanges(cls, term);
                });
                const QString what = QStringLiteral("statistics, %1, %2")
                                         .arg(all ? QStringLiteral("all subjects") : QStringLiteral("one subject"),
                                             compared ? QStringLiteral("进退步 (vs 4 queries)")
                                                      : QStringLiteral("none compared (vs 3 queries)"));
                row(what.toUtf8().constData(), ours, hand);
            }
    }
    g_roundTrip = false;

    // Statements each window sends for a class of 60 x 12.
    std::printf("\nStatements for a class of 60 students x 12 subjects\n");
    g_statements = 0;
    queryClassScoreSheet(cls, term);
    std::printf("  class score sheet (全部成绩查询): %d\n", g_statements);
    g_statements = 0;
    lookup::classScoreSheet(cls, term);
    std::printf("  the same by a lookup per cell:   %d\n", g_statements);
    for (bool all : { false, true }) {
        g_statements = 0;
        StatisticsWindow w;
        setUpStatistics(w, all);
        w.refreshFigures();
        std::printf("  statistics (生成排名), %s: %d\n", all ? "all subjects" : "one subject", g_statements);
    }
    g_statements = 0;
    {
        RecordListWindow list(recordKind(QStringLiteral("cjxx")));
        list.waitForLoad();
    }
    std::printf(
        "  score list (成绩信息管理), all rows: %d (the first screen, then the rest meanwhile)\n", g_statements);
}

void exportCase(const std::string& file)
{
    header("Export of 100,000 rows x 5 columns");
    const QString sql = QStringLiteral("select * from [成绩信息] where ID <= 100000");
    RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
    const SqliteTable ref = readWithSqlite(file, sql.toStdString());
    const QString path = QDir::temp().filePath(QStringLiteral("scorebook-bench-ref.xlsx"));
    const double libMs = measure::medianMillis(g_reps, [&] {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (std::size_t c = 0; c < ref.names.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), ref.names[c].c_str(), nullptr);
        std::string cell;
        for (std::size_t r = 0; r < ref.rows; ++r)
            for (std::size_t c = 0; c < ref.columns.size(); ++c) {
                const SqliteTable::Cell& value = ref.cell(c, r);
                if (value.type == SQLITE_INTEGER)
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), double(value.integer), nullptr);
                else if (value.type == SQLITE_FLOAT)
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.number, nullptr);
                else if (value.type == SQLITE_TEXT) {
                    cell = ref.text(c, r);
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.c_str(), nullptr);
                }
            }
        workbook_close(book);
    });
    QFile::remove(path);
    const double oursMs = measure::medianMillis(g_reps, [&] { RecordsetPrintInExcel(rs); });
    row("export 100,000 x 5 (vs libxlsxwriter directly)", oursMs, libMs);
}

// A login's check: a wrong password for an existing name and any password for an unknown name
// take one verification each, so the same time.
void loginCheckCase()
{
    const QString stored = PasswordHash::hash(QStringLiteral("mosel"));
    constexpr int kChecks = 20;
    double known = 0, unknown = 0;
    for (int i = 0; i < kChecks; ++i) { // alternating, so that both see the same machine
        known += measure::medianMillis(1, [&] { PasswordHash::matches(stored, QStringLiteral("wrong")); });
        unknown += measure::medianMillis(1, [&] { PasswordHash::verifyNothing(QStringLiteral("wrong")); });
    }
    std::printf("\nlogin check: wrong password %.1f ms, unknown name %.1f ms, ratio %.2f\n", known / kChecks,
        unknown / kChecks, unknown / known);
}

// The cases act as the school's first administrator, who reads and changes every class (an
// account the database does not know reads nothing and changes nothing).
void actAsAdministrator()
{
    gUserName = gCurrentDb->OpenRecordset(QStringLiteral("select 管理员名称 from 管理员信息 order by ID"))
                    ->valueAt(0, 0)
                    .toString();
}

// Makes the large school of `rows` score rows in file.
void generateSchool(const QString& file, int rows)
{
    std::printf("generating %d score rows in %s ...\n", rows, qPrintable(file));
    std::fflush(stdout);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-make"));
        db.setDatabaseName(file);
        db.open();
        Schema::createSqlite(db, QStringLiteral("admin"), QStringLiteral("mosel"));
        LargeSchool::load(db, rows);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-make"));
}

// The score rows in file, -1 when it is not a school's database.
qint64 scoreRows(const QString& file)
{
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-count"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from 成绩信息")) && q.next())
                n = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return n;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchOptions options;
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        QString error;
        if (!parseBenchOptions(args, &options, &error)) {
            std::fprintf(stderr, "scorebook-bench: %s (--help lists the options and cases)\n", qPrintable(error));
            return 2;
        }
        if (options.help) {
            std::printf("%s", qPrintable(benchUsage()));
            return 0;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    g_reps = options.reps;
    SilentGateway gw;
    setGateway(&gw);
    QTemporaryDir dir;
    setAppPathOverride(dir.path());
    if (options.runs("startup"))
        benchStartup(dir.path(), g_reps);
    if (options.needsNoSchool()) {
        if (options.runs("readers"))
            benchReaders(dir.path());
        setGateway(nullptr);
        return 0;
    }
    const QString inFolder = dir.filePath(QStringLiteral("Bench.db"));
    const QString dbFile = options.dbFile;
    if (dbFile.isEmpty()) {
        generateSchool(inFolder, options.rows);
    } else {
        if (!QFileInfo::exists(dbFile)) {
            generateSchool(dbFile, options.rows); // kept for the next runs
        } else {
            const qint64 found = scoreRows(dbFile);
            if (found < 0) {
                std::fprintf(stderr, "scorebook-bench: %s is not a school's database\n", qPrintable(dbFile));
                return 2;
            }
            if (options.rowsGiven && found != options.rows) {
                std::fprintf(stderr, "scorebook-bench: %s holds %lld score rows, not %d\n", qPrintable(dbFile),
                    static_cast<long long>(found), options.rows);
                return 2;
            }
        }
        // The cases import and save scores: the given file stays as it is.
        if (!QFile::copy(dbFile, inFolder)) {
            std::fprintf(stderr, "scorebook-bench: cannot copy %s\n", qPrintable(dbFile));
            return 1;
        }
    }
    WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
    WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("Bench"));
    {
        QSqlDatabase hand = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-hand"));
        hand.setDatabaseName(inFolder);
        hand.open();
    }
    installStatementHook();
    const std::string file = QFile::encodeName(inFolder).toStdString();
    std::printf("database: %s, %d repetitions, medians\n", qPrintable(dbFile.isEmpty() ? inFolder : dbFile), g_reps);
    actAsAdministrator();

    if (options.runs("list")) {
        resultSetCases(file);
        scoreListWindowCases(file);
    }
    if (options.runs("sheets"))
        sheetAndStatisticsCases();
    if (options.runs("exams")) {
        benchExams(g_reps);
        installStatementHook();
    }
    if (options.runs("export"))
        exportCase(file);
    if (options.runs("login"))
        loginCheckCase();
    if (options.runs("scope"))
        benchScope(g_reps);
    if (options.runs("history"))
        benchHistory(g_reps);
    if (options.runs("slips"))
        benchSlips(g_reps);
    ClearGlobals();
    if (options.runs("yearend"))
        benchYearEnd(dir.path(), g_reps);
    actAsAdministrator();
    if (options.runs("windows"))
        benchWindowsAtScale(inFolder, g_reps);
    installStatementHook();
    ClearGlobals();
    actAsAdministrator();
    if (options.runs("import")) {
        std::printf("\nEntry grid and import\n");
        benchEntryAndImport(dir.path(), inFolder, g_reps);
    }
    if (options.runs("readers")) {
        std::printf("\nThe import's readers on their worst files\n");
        benchReaders(dir.path());
    }

    if (options.runs("server")) {
        ClearGlobals();
        if (options.pgConninfo.isEmpty())
            std::printf("\nserver: skipped (no --pg FILE)\n");
        else if (!benchServerList(options.pgConninfo, options.rows, g_reps)
            || !benchServerWindows(options.pgConninfo, inFolder, g_reps))
            return 1;
    }
    if (options.runs("standby")) {
        ClearGlobals();
        if (options.pgConninfo.isEmpty() || options.pgStandbyConninfo.isEmpty())
            std::printf("\nstandby: skipped (no --pg FILE and --pg-standby FILE)\n");
        else if (!benchStandbyLag(options.pgConninfo, options.pgStandbyConninfo, g_reps))
            return 1;
    }

    Database::setStatementLog(nullptr);
    ClearGlobals();
    QSqlDatabase::database(QStringLiteral("bench-hand")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-hand"));
    setGateway(nullptr);
    return 0;
}
