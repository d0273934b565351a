#include "ExamsBench.h"

#include "BenchTable.h"
#include "Measure.h"

#include "analysis/ClassComparisonWindow.h"
#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ReportSettings.h"
#include "analysis/ScoreFigures.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/SelectionScores.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "data/Database.h"
#include "data/ExamWeights.h"
#include "data/Exams.h"
#include "data/FullMarks.h"
#include "data/LargeSchool.h"
#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ScoreEntryWindow.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QMap>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

QSqlQuery handQuery(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench-hand")));
    q.setForwardOnly(true);
    if (!q.exec(sql))
        std::fprintf(stderr, "hand query failed: %s\n", qPrintable(sql));
    return q;
}

std::optional<double> numberOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// A class and term of the large school, one exam of it, and what the hand-written queries name.
struct Case
{
    QString cls = LargeSchool::className(0); // 60 students
    QString term = LargeSchool::termName(0);
    QString subject = LargeSchool::subjectName(1);
    qint64 midterm = 0; // 期中, not the main exam
    Thresholds thresholds;
};

// ---- The class sheet: per student, per subject the score or the mark's word, and the total.

struct Sheet
{
    QMap<QString, QMap<QString, QString>> cells; // student number → subject → text
    QMap<QString, double> totals;
};

QString cellText(std::optional<double> score, ScoreMark mark)
{
    return score ? QString::number(*score, 'g', 15) : ScoreMarks::word(mark);
}

void addCell(Sheet& sheet, const QString& number, const QString& subject, const QString& text)
{
    if (!text.isEmpty()) // a row without score or mark shows as no row: a blank cell
        sheet.cells[number].insert(subject, text);
}

// Ours: the class score sheet's own read (全部成绩查询 and its export and printout show it).
Sheet oursSheet(const Case& c, const ExamChoice& choice)
{
    const ClassScoreSheetData sheet = queryClassScoreSheet(c.cls, c.term, choice);
    Sheet out;
    for (const ClassScoreSheetData::Student& student : sheet.students) {
        for (int s = 0; s < sheet.subjects.size(); ++s)
            addCell(out, student.number, sheet.subjects[s],
                cellText(student.scores[s], s < student.marks.size() ? student.marks[s] : ScoreMark::None));
        if (student.total != 0)
            out.totals[student.number] = student.total;
    }
    return out;
}

// One exam's sheet: one pivot of the class's rows of that exam, scores and marks, with the total.
Sheet handExamSheet(const Case& c, qint64 exam)
{
    QString sql = QStringLiteral("SELECT s.学号, s.姓名, sum(r.分数)");
    for (int s = 0; s < LargeSchool::kSubjects; ++s) {
        const QString name = SqlText(LargeSchool::subjectName(s));
        sql += QStringLiteral(", max(CASE WHEN r.科目名称 = %1 THEN r.分数 END), max(CASE WHEN r.科目名称 = %1 THEN "
                              "r.成绩标记 END)")
                   .arg(name);
    }
    QSqlQuery q = handQuery(sql
        + QStringLiteral(
            " FROM 学生信息 s LEFT JOIN 成绩信息 r ON r.学号 = s.学号 AND r.学期信息 = %1 AND r.考试编号 = %2 "
            "WHERE s.所属班级 = %3 GROUP BY s.学号, s.姓名")
              .arg(SqlText(c.term))
              .arg(exam)
              .arg(SqlText(c.cls)));
    Sheet out;
    while (q.next()) {
        const QString number = q.value(0).toString();
        if (const std::optional<double> total = numberOf(q.value(2)); total && *total != 0)
            out.totals[number] = *total;
        for (int s = 0; s < LargeSchool::kSubjects; ++s)
            addCell(out, number, LargeSchool::subjectName(s),
                cellText(numberOf(q.value(3 + 2 * s)), ScoreMarks::fromStored(q.value(4 + 2 * s))));
    }
    return out;
}

// The 总评 of every student and subject of the class (or of one subject) in one statement: the
// weighted mean of the exams sat over their weights (a subject's own weights where it has any in
// the term), and where none was sat the first of 作弊, 缺考, 缓考, 免考 among the weighted sittings.
// Rounded to two decimals here, as the program keeps computed scores. A student without a row
// comes once with an empty subject.
struct OverallCell
{
    QString number, subject;
    std::optional<double> score;
    ScoreMark mark = ScoreMark::None;
};

QList<OverallCell> handOverall(const Case& c, const QString& subject)
{
    const QString oneSubject = subject.isEmpty() ? QString() : QStringLiteral(" AND r.科目名称 = ") + SqlText(subject);
    QSqlQuery q = handQuery(QStringLiteral(
        "SELECT s.学号, g.科目名称, g.v, g.m FROM 学生信息 s LEFT JOIN (SELECT r.学号, r.科目名称, sum(CASE WHEN "
        "r.分数 IS "
        "NOT NULL THEN r.分数 * w.权重 END) / sum(CASE WHEN r.分数 IS NOT NULL THEN w.权重 END) v, min(CASE WHEN "
        "r.分数 IS NULL THEN CASE r.成绩标记 WHEN '作弊' THEN 1 WHEN '缺考' THEN 2 WHEN '缓考' THEN 3 WHEN '免考' THEN "
        "4 "
        "END END) m FROM 成绩信息 r INNER JOIN 考试权重 w ON w.考试编号 = r.考试编号 AND w.权重 > 0 AND (w.科目名称 = "
        "r.科目名称 OR (w.科目名称 = '' AND NOT EXISTS (SELECT 1 FROM 考试权重 o INNER JOIN 考试信息 oe ON oe.ID = "
        "o.考试编号 WHERE o.科目名称 = r.科目名称 AND oe.学期信息 = r.学期信息))) WHERE r.学期信息 = %1%3 AND r.学号 "
        "IN "
        "(SELECT 学号 FROM 学生信息 WHERE 所属班级 = %2) GROUP BY r.学号, r.科目名称) g ON g.学号 = s.学号 WHERE "
        "s.所属班级 = %2")
                                .arg(SqlText(c.term), SqlText(c.cls), oneSubject));
    static const ScoreMark kByRank[]
        = { ScoreMark::None, ScoreMark::Cheating, ScoreMark::Absent, ScoreMark::Deferred, ScoreMark::Exempt };
    QList<OverallCell> out;
    while (q.next()) {
        OverallCell cell { q.value(0).toString(), q.value(1).toString(), numberOf(q.value(2)), ScoreMark::None };
        if (cell.score)
            cell.score = std::round(*cell.score * 100.0) / 100.0;
        else if (!q.value(3).isNull())
            cell.mark = kByRank[q.value(3).toInt()];
        out << cell;
    }
    return out;
}

Sheet handOverallSheet(const Case& c)
{
    Sheet out;
    for (const OverallCell& cell : handOverall(c, QString())) {
        if (cell.subject.isEmpty())
            continue;
        addCell(out, cell.number, cell.subject, cellText(cell.score, cell.mark));
        if (cell.score && *cell.score != 0)
            out.totals[cell.number] += *cell.score;
    }
    return out;
}

QString sheetDifference(const Sheet& ours, const Sheet& hand)
{
    if (ours.cells != hand.cells)
        return QStringLiteral("cells differ (%1 students against %2)").arg(ours.cells.size()).arg(hand.cells.size());
    for (auto it = ours.totals.cbegin(); it != ours.totals.cend(); ++it)
        if (std::abs(it.value() - hand.totals.value(it.key())) > 1e-9)
            return QStringLiteral("total of %1: %2 against %3")
                .arg(it.key())
                .arg(it.value())
                .arg(hand.totals.value(it.key()));
    if (ours.totals.size() != hand.totals.size())
        return QStringLiteral("totals of %1 students against %2").arg(ours.totals.size()).arg(hand.totals.size());
    return QString();
}

// ---- The figures of one class: the students' results, then count, mean, median, rates, bands.

struct Result
{
    std::optional<double> score;
    ScoreMark mark = ScoreMark::None;
    double fullMark = 100;
};

struct Figures
{
    int counted = 0, absent = 0, pass = 0, excellent = 0;
    double sum = 0;
    std::optional<double> mean, median, highest, lowest;
    std::array<int, 5> bands {};
};

// Equal but for the last bits of sums added in another order.
bool same(std::optional<double> a, std::optional<double> b)
{
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) <= 1e-9 * std::max(1.0, std::abs(*a)));
}

bool same(const Figures& a, const Figures& b)
{
    return a.counted == b.counted && a.absent == b.absent && a.pass == b.pass && a.excellent == b.excellent
        && a.bands == b.bands && same(a.sum, b.sum) && same(a.mean, b.mean) && same(a.median, b.median)
        && same(a.highest, b.highest) && same(a.lowest, b.lowest);
}

// The hand-written side's figures of the results its query gave.
Figures handFigures(const QList<Result>& results, const Thresholds& t)
{
    Figures f;
    QList<double> scores;
    for (const Result& r : results) {
        if (!r.score) {
            f.absent += r.mark == ScoreMark::Exempt || r.mark == ScoreMark::Deferred ? 0 : 1;
            continue;
        }
        const double s = *r.score;
        scores << s;
        f.sum += s;
        f.pass += s * 100 >= t.pass * r.fullMark ? 1 : 0;
        f.excellent += s * 100 >= t.excellent * r.fullMark ? 1 : 0;
        static const int kLowerBounds[] = { 60, 70, 80, 90 };
        ++f.bands[std::count_if(std::begin(kLowerBounds), std::end(kLowerBounds),
            [&](int lower) { return s * 100 >= lower * r.fullMark; })];
    }
    f.counted = int(scores.size());
    if (scores.isEmpty())
        return f;
    std::sort(scores.begin(), scores.end());
    const qsizetype n = scores.size();
    f.mean = f.sum / double(n);
    f.median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    f.lowest = scores.first();
    f.highest = scores.last();
    return f;
}

Figures fromOurs(const ScoreFigures& s)
{
    return { s.counted, s.absent, s.passCount, s.excellentCount, s.sum, s.mean, s.median, s.highest, s.lowest,
        s.bands };
}

QString figuresText(const Figures& f)
{
    return QStringLiteral("%1 counted, %2 absent, sum %3, median %4, pass %5, excellent %6")
        .arg(f.counted)
        .arg(f.absent)
        .arg(f.sum)
        .arg(f.median.value_or(-1))
        .arg(f.pass)
        .arg(f.excellent);
}

// Ours: the class's read for the choice, its results and their figures.
ScoreFigures oursFigures(const Case& c, const QString& subject, const ExamChoice& choice)
{
    const SelectionScores read = SelectionScores::read({ QString(), c.cls, c.term, subject, false, choice, {} });
    return computeFigures(read.results(c.term, subject, FullMarks::read(gCurrentDb.get()), choice), c.thresholds);
}

// One exam, one subject: each student of the class with the exam's row of the subject, if any.
QList<Result> handExamSubject(const Case& c, qint64 exam)
{
    QSqlQuery q = handQuery(QStringLiteral(
        "SELECT r.分数, r.成绩标记 FROM 学生信息 s LEFT JOIN 成绩信息 r ON r.学号 = s.学号 AND r.学期信息 = %1 "
        "AND r.考试编号 = %2 AND r.科目名称 = %3 WHERE s.所属班级 = %4 ORDER BY r.分数 DESC")
                                .arg(SqlText(c.term))
                                .arg(exam)
                                .arg(SqlText(c.subject), SqlText(c.cls)));
    QList<Result> out;
    while (q.next())
        out << Result { numberOf(q.value(0)), ScoreMarks::fromStored(q.value(1)) };
    return out;
}

// One exam, 总成绩: each student's sum over the subjects the class has rows of in the exam, a
// score only where every subject expected of the student (all but their 免考 ones) has one.
QList<Result> handExamTotal(const Case& c, qint64 exam)
{
    const QString rows = QStringLiteral("r.学期信息 = %1 AND r.考试编号 = %2").arg(SqlText(c.term)).arg(exam);
    QSqlQuery q = handQuery(
        QStringLiteral("SELECT sum(r.分数), count(r.分数), count(CASE WHEN r.成绩标记 = '免考' THEN 1 END), (SELECT "
                       "count(DISTINCT r.科目名称) FROM 成绩信息 r INNER JOIN 学生信息 k ON k.学号 = r.学号 WHERE "
                       "k.所属班级 = %2 AND %1) FROM 学生信息 s LEFT JOIN 成绩信息 r ON r.学号 = s.学号 AND %1 WHERE "
                       "s.所属班级 = %2 GROUP BY s.学号")
            .arg(rows, SqlText(c.cls)));
    QList<Result> out;
    while (q.next()) {
        const int expected = q.value(3).toInt() - q.value(2).toInt();
        out << Result { q.value(1).toInt() == expected && expected > 0 ? numberOf(q.value(0)) : std::nullopt,
            ScoreMark::None, 100.0 * expected };
    }
    return out;
}

QList<Result> handOverallSubject(const Case& c)
{
    QList<Result> out;
    for (const OverallCell& cell : handOverall(c, c.subject))
        out << Result { cell.score, cell.mark };
    return out;
}

QList<Result> handOverallTotal(const Case& c)
{
    struct Sum
    {
        double total = 0;
        int scored = 0, exempt = 0;
    };
    QMap<QString, Sum> sums;
    QStringList subjects;
    for (const OverallCell& cell : handOverall(c, QString())) {
        Sum& s = sums[cell.number];
        if (cell.subject.isEmpty())
            continue;
        if (!subjects.contains(cell.subject))
            subjects << cell.subject;
        s.total += cell.score.value_or(0);
        s.scored += cell.score ? 1 : 0;
        s.exempt += !cell.score && cell.mark == ScoreMark::Exempt ? 1 : 0;
    }
    QList<Result> out;
    for (const Sum& s : sums) {
        const int expected = int(subjects.size()) - s.exempt;
        out << Result { s.scored == expected && expected > 0 ? std::optional<double>(s.total) : std::nullopt,
            ScoreMark::None, 100.0 * expected };
    }
    return out;
}

QStringList g_sent;

// The statements fn sends through the database object, counted and printed (each cut at 150
// characters).
void statementsOf(const char* what, const std::function<void()>& fn)
{
    g_sent.clear();
    fn();
    std::printf("  %s %3lld\n", padded(what, 56).c_str(), static_cast<long long>(g_sent.size()));
    for (const QString& s : g_sent)
        std::printf("      %s\n", qPrintable(s.simplified().left(150)));
    std::fflush(stdout);
}

template <typename T> T* child(QObject* w, const char* name) { return w->findChild<T*>(QString::fromUtf8(name)); }

// Where a window's exam box offers the choice, chooses it; else says why not.
QString choose(QWidget& w, const QString& term, const ExamChoice& choice)
{
    ExamBox* box = w.findChild<ExamBox*>();
    if (!box)
        return QStringLiteral("(no exam box)");
    if (box->term() != term)
        box->setTerm(term);
    box->setChoice(choice);
    return box->choice() == choice ? QString() : QStringLiteral("(not offered)");
}

// As a user does: the window shown, then the class, term and subject picked.
void setUpStatistics(StatisticsWindow& w, const Case& c, bool allSubjects)
{
    w.show();
    child<DataCombo>(&w, "学期信息")->setText(c.term);
    child<DataCombo>(&w, "班级")->setText(c.cls);
    child<DataCombo>(&w, "科目名称")->setText(c.subject);
    child<QRadioButton>(&w, allSubjects ? "Option2" : "Option1")->setChecked(true);
    QCoreApplication::processEvents();
}

void windowStatements(const Case& c)
{
    std::printf("\nStatements for a class of 60 students x 12 subjects x 4 exams (%s, %s)\n", qPrintable(c.cls),
        qPrintable(c.term));
    const ExamChoice choices[] = { ExamChoice::main(), ExamChoice::of(c.midterm), ExamChoice::overall() };
    const char* const names[] = { "main exam", "期中", "总评" };
    for (int i = 0; i < 3; ++i) {
        const QByteArray what
            = QStringLiteral("the figures' one read (SelectionScores), %1").arg(QString::fromUtf8(names[i])).toUtf8();
        statementsOf(what.constData(), [&] {
            SelectionScores::read({ QString(), c.cls, c.term, QString(), false, choices[i], {} });
        });
    }
    // Each window as a user runs it: the main exam without asking; where it has an exam box, 期中 and 总评 too.
    const auto eachChoice = [&](QWidget& w, const char* window, const std::function<void()>& run) {
        for (int i = 0; i < 3; ++i) {
            if (const QString why = i > 0 ? choose(w, c.term, choices[i]) : QString(); !why.isEmpty()) {
                std::printf("  %s %s\n",
                    padded(QStringLiteral("%1, %2")
                               .arg(QString::fromUtf8(window), QString::fromUtf8(names[i]))
                               .toUtf8()
                               .constData(),
                        56)
                        .c_str(),
                    qPrintable(why));
                continue;
            }
            const QByteArray what
                = QStringLiteral("%1, %2").arg(QString::fromUtf8(window), QString::fromUtf8(names[i])).toUtf8();
            statementsOf(what.constData(), run);
        }
    };
    {
        ScoreQueryWindow w;
        w.show();
        child<DataCombo>(&w, "Text4")->setText(c.term);
        child<DataCombo>(&w, "班级")->setText(c.cls);
        QCoreApplication::processEvents();
        eachChoice(w, "基础查询 全部成绩查询 (class sheet)", [&] { w.showClassSheet(); });
    }
    for (bool all : { false, true }) {
        StatisticsWindow w;
        setUpStatistics(w, c, all);
        eachChoice(
            w, all ? "统计分析 生成排名, 总成绩" : "统计分析 生成排名, one subject", [&] { w.refreshFigures(); });
    }
    {
        ScoreEntryWindow w;
        w.show();
        child<DataCombo>(&w, "cboClass")->setText(c.cls);
        child<DataCombo>(&w, "cboTerm")->setText(c.term);
        eachChoice(w, "成绩批量录入 load", [&] { w.loadScores(); });
        w.close();
    }
    {
        ClassComparisonWindow w;
        w.show();
        child<DataCombo>(&w, "学期信息")->setText(c.term);
        child<QRadioButton>(&w, "Option2")->setChecked(true);
        eachChoice(w, "班级对比 every class, 总成绩", [&] { w.runComparison(); });
    }
    {
        TrendWindow w;
        w.show();
        child<DataCombo>(&w, "班级")->setText(c.cls);
        child<DataCombo>(&w, "学号")->setText(QStringLiteral("2021000000"));
        child<QRadioButton>(&w, "Option2")->setChecked(true);
        statementsOf("成绩趋势 one student, 总成绩, 8 terms", [&] { w.showTrend(); });
    }
}

} // namespace

void benchExams(int reps)
{
    Case c;
    c.thresholds = ReportSettings::thresholds();
    const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
    const std::optional<Exam> midterm = exams.named(c.term, QStringLiteral("期中"));
    if (!midterm || exams.ofTerm(c.term).size() != LargeSchool::kExams) {
        std::printf("\nexams: the school has not 4 exams a term (made by an earlier generator?); skipped\n");
        return;
    }
    c.midterm = midterm->id;
    const ExamChoice oneExam = ExamChoice::of(c.midterm), overall = ExamChoice::overall();
    const auto sheetPair = [&](const char* what, const ExamChoice& choice, const std::function<Sheet()>& hand) {
        // The figures are compared once, then each side is timed alone.
        const Sheet ours = oursSheet(c, choice);
        const QString diff = sheetDifference(ours, hand());
        int cells = 0;
        for (const auto& student : ours.cells)
            cells += int(student.size());
        const double o = measure::medianMillis(reps, [&] { oursSheet(c, choice); });
        const double h = measure::medianMillis(reps, [&] { hand(); });
        row(what, o, h,
            qPrintable(diff.isEmpty() ? QStringLiteral("same figures (%1 cells)").arg(cells)
                                      : QStringLiteral("FIGURES DIFFER: ") + diff));
    };
    const auto figuresPair = [&](const char* what, const QString& subject, const ExamChoice& choice,
                                 const std::function<QList<Result>()>& hand) {
        const Figures ours = fromOurs(oursFigures(c, subject, choice)), theirs = handFigures(hand(), c.thresholds);
        const QString note = same(ours, theirs)
            ? QStringLiteral("same figures (%1 counted, %2 absent)").arg(ours.counted).arg(ours.absent)
            : QStringLiteral("FIGURES DIFFER: ours %1; hand %2").arg(figuresText(ours), figuresText(theirs));
        const double o = measure::medianMillis(reps, [&] { oursFigures(c, subject, choice); });
        const double h = measure::medianMillis(reps, [&] { handFigures(hand(), c.thresholds); });
        row(what, o, h, qPrintable(note));
    };

    header("Exams: a class of 60 x 12 in a term of 4 exams, embedded (vs one hand-written query)");
    sheetPair("class sheet, 期中", oneExam, [&] { return handExamSheet(c, c.midterm); });
    sheetPair("class sheet, 总评", overall, [&] { return handOverallSheet(c); });
    figuresPair("figures, one subject, 期中", c.subject, oneExam, [&] { return handExamSubject(c, c.midterm); });
    figuresPair("figures, 总成绩, 期中", QString(), oneExam, [&] { return handExamTotal(c, c.midterm); });
    figuresPair("figures, one subject, 总评", c.subject, overall, [&] { return handOverallSubject(c); });
    figuresPair("figures, 总成绩, 总评", QString(), overall, [&] { return handOverallTotal(c); });

    // The statistics window's whole run (生成排名): the one read of the class's grade, the figures,
    // both rankings with their ranks in the class and the grade, the levels and the chart. It does
    // more than the class's figures above, so it stands beside the longest a window may wait.
    for (bool all : { false, true }) {
        StatisticsWindow w;
        setUpStatistics(w, c, all);
        for (const ExamChoice& choice : { oneExam, overall }) {
            if (const QString why = choose(w, c.term, choice); !why.isEmpty()) {
                std::printf("statistics window %s\n", qPrintable(why));
                break;
            }
            const QByteArray what = QStringLiteral("statistics window, %1, %2 (vs 100 ms)")
                                        .arg(all ? QStringLiteral("总成绩") : QStringLiteral("one subject"),
                                            choice == oneExam ? QStringLiteral("期中") : QStringLiteral("总评"))
                                        .toUtf8();
            row(what.constData(), measure::medianMillis(reps, [&] { w.refreshFigures(); }), 100.0);
        }
    }

    Database::setStatementLog([](const QString& s) { g_sent << s; });
    windowStatements(c);
    Database::setStatementLog(nullptr);
}
