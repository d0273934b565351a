#include "ServerWindowsBench.h"

#include "BenchServer.h"
#include "BenchTable.h"
#include "EntryImportBench.h"
#include "Measure.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ScoreTally.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/LargeSchool.h"
#include "data/PostgresRules.h"
#include "data/ServerRoles.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"
#include "support/LookupAlgorithms.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <cstdio>
#include <optional>

namespace {

const char* const kDatabase = "scorebook_bench_windows";

// A name of the embedded schema as the PostgreSQL schema spells it.
QString pgName(const QString& name)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"), QRegularExpression::UseUnicodePropertiesOption);
    return name.contains(han) ? u'"' + name.toLower() + u'"' : name.toLower();
}

QByteArray copyField(const QVariant& v)
{
    if (v.isNull())
        return QByteArrayLiteral("\\N");
    QByteArray text = v.toString().toUtf8();
    text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return text;
}

// One table of the embedded school copied into the server's (COPY), its identity moved past the
// rows; a table the file does not have is passed over.
bool copyTable(QSqlDatabase& file, PGconn* c, const QString& table)
{
    QSqlQuery q(file);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from ") + table))
        return true;
    const QSqlRecord fields = q.record();
    QStringList columns;
    for (int i = 0; i < fields.count(); ++i)
        columns << pgName(fields.fieldName(i));
    if (!runOnServer(c, QStringLiteral("DELETE FROM %1").arg(pgName(table)))
        || PQresultStatus(PQexec(c,
               QStringLiteral("COPY %1 (%2) FROM STDIN").arg(pgName(table), columns.join(u',')).toUtf8().constData()))
            != PGRES_COPY_IN)
        return false;
    QByteArray chunk;
    while (q.next()) {
        for (int i = 0; i < fields.count(); ++i)
            chunk += copyField(q.value(i)) + (i + 1 < fields.count() ? '\t' : '\n');
        if (chunk.size() > (1 << 20)) {
            PQputCopyData(c, chunk.constData(), int(chunk.size()));
            chunk.clear();
        }
    }
    PQputCopyData(c, chunk.constData(), int(chunk.size()));
    PQputCopyEnd(c, nullptr);
    bool ok = true;
    while (PGresult* r = PQgetResult(c)) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok)
        std::fprintf(stderr, "server bench: copy of %s: %s\n", qPrintable(table), PQerrorMessage(c));
    return ok
        && runOnServer(c,
            QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), coalesce(max(id), 0) + 1, false) FROM %1")
                .arg(pgName(table)));
}

// The large school of the benchmark's file on the server, with the server's rules.
bool makeSchool(const BenchServer& s, const QString& schoolFile)
{
    bool ok = false;
    PGconn* c = freshSchemaTransaction(s, kDatabase, &ok);
    if (!c)
        return false;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-school"));
        file.setDatabaseName(schoolFile);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ok = ok && file.open();
        for (const char* table : { "专业信息", "班级信息", "学生信息", "科目信息", "学期信息", "考试信息", "考试权重",
                 "科目满分", "科目顺序", "成绩信息", "管理员信息" })
            ok = ok && copyTable(file, c, QString::fromUtf8(table));
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-school"));
    // The rules after the rows, which were not typed in by anyone.
    for (const QString& st : PostgresRules::statements())
        ok = ok && runOnServer(c, st);
    ok = ok && runOnServer(c, QStringLiteral("COMMIT")) && runOnServer(c, QStringLiteral("ANALYZE"));
    PQfinish(c);
    return ok;
}

// Every value of a result read once, as a window would; the values that are not NULL.
int readAll(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    int values = 0;
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "server bench: %s\n", PQerrorMessage(c));
    for (int i = 0; i < PQntuples(r); ++i)
        for (int j = 0; j < PQnfields(r); ++j)
            values += PQgetisnull(r, i, j) ? 0 : 1;
    PQclear(r);
    return values;
}

QString literal(const QString& v) { return u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\''; }

// The hand-written limits through libpq, in PostgreSQL's own spelling (the Chinese names quoted or
// not are the same; a band's condition is the windows' own).
struct HandQueries
{
    PGconn* c;
    QString cls, term, subject;
    qint64 mainExam;
    qint64 comparedExam; // the exam before the main one, which the statistics window compares with; 0: none

    // The classes of the class's grade: its major's classes of the same entry year (年级).
    QString gradeClasses() const
    {
        return QStringLiteral("(SELECT g.\"班级名称\" FROM \"班级信息\" g JOIN \"班级信息\" x ON x.\"所属专业\" = "
                              "g.\"所属专业\" AND x.\"年级\" = g.\"年级\" WHERE x.\"班级名称\" = %1)")
            .arg(literal(cls));
    }

    QString where(bool oneSubject) const
    {
        return QStringLiteral("\"所属班级\" = %1 AND \"学期信息\" = %2 AND \"考试编号\" = %3%4")
            .arg(literal(cls), literal(term))
            .arg(mainExam)
            .arg(oneSubject ? QStringLiteral(" AND \"科目名称\" = ") + literal(subject) : QString());
    }
    // The class sheet: one pivot for the school's twelve subjects.
    int sheet() const
    {
        QString sql = QStringLiteral("SELECT \"学号\", \"姓名\"");
        for (int s = 0; s < LargeSchool::kSubjects; ++s)
            sql += QStringLiteral(", max(CASE WHEN \"科目名称\" = %1 THEN \"分数\" END)")
                       .arg(literal(LargeSchool::subjectName(s)));
        return readAll(c,
            sql + QStringLiteral(" FROM \"viw成绩\" WHERE ") + where(false)
                + QStringLiteral(" GROUP BY \"学号\", \"姓名\""));
    }
    // The statistics: the ranking with every figure of the text, the class's figures over the
    // students' totals, 总分排名 in the class and the grade, and 进退步 against the exam before.
    int statistics(bool oneSubject) const
    {
        QString ranking
            = QStringLiteral("SELECT \"学号\", \"姓名\", \"分数\", count(1) OVER (), sum(\"分数\") OVER ()");
        for (const ScoreBand& band : scoreBands())
            ranking += QStringLiteral(", count(CASE WHEN ") + QString::fromUtf8(band.condition).mid(5).trimmed()
                + QStringLiteral(" THEN 1 END) OVER ()");
        int values = readAll(c,
            ranking + QStringLiteral(" FROM \"viw成绩\" WHERE ") + where(oneSubject)
                + QStringLiteral(" ORDER BY \"分数\" DESC"));
        values += readAll(c,
            QStringLiteral("SELECT count(t), sum(t), avg(t), min(t), max(t), avg(t * t), count(CASE WHEN t >= 60 "
                           "THEN 1 END) FROM (SELECT \"学号\", sum(\"分数\") t FROM \"viw成绩\" WHERE %1 GROUP BY "
                           "\"学号\") x")
                .arg(where(oneSubject)));
        values += readAll(c,
            QStringLiteral(
                "SELECT \"学号\", \"姓名\", t, class_rank, grade_rank FROM (SELECT \"学号\", \"姓名\", \"所属班级\", "
                "t, "
                "rank() OVER (PARTITION BY \"所属班级\" ORDER BY t DESC) class_rank, rank() OVER (ORDER BY t DESC) "
                "grade_rank FROM (SELECT \"学号\", \"姓名\", \"所属班级\", sum(\"分数\") t FROM \"viw成绩\" WHERE "
                "\"学期信息\" = %1 AND \"考试编号\" = %3 AND \"所属班级\" IN %4 GROUP BY "
                "\"学号\", \"姓名\", \"所属班级\") a) b WHERE \"所属班级\" = %2 ORDER BY t DESC")
                .arg(literal(term), literal(cls))
                .arg(mainExam)
                .arg(gradeClasses()));
        return values + rankChanges();
    }
    // 进退步: per subject and for the total, how many of the class's students rank in both exams and
    // their mean change of rank in the class and in the grade.
    int rankChanges() const
    {
        if (comparedExam == 0)
            return 0;
        return readAll(c,
            QStringLiteral(
                "WITH g AS (SELECT \"学号\", \"所属班级\", \"科目名称\", \"考试编号\", \"分数\" FROM \"viw成绩\" "
                "WHERE \"学期信息\" = %1 AND \"考试编号\" IN (%3, %4) AND \"所属班级\" IN %5), "
                "t AS (SELECT \"学号\", \"所属班级\", \"科目名称\", \"考试编号\", \"分数\" v FROM g WHERE "
                "\"分数\" IS NOT NULL UNION ALL SELECT \"学号\", \"所属班级\", '', \"考试编号\", sum(\"分数\") "
                "FROM g GROUP BY \"学号\", \"所属班级\", \"考试编号\"), "
                "r AS (SELECT \"学号\", \"所属班级\", \"科目名称\", \"考试编号\", rank() OVER (PARTITION BY "
                "\"科目名称\", \"考试编号\", \"所属班级\" ORDER BY v DESC NULLS LAST) cr, rank() OVER (PARTITION BY "
                "\"科目名称\", \"考试编号\" ORDER BY v DESC NULLS LAST) gr FROM t), "
                "d AS (SELECT \"科目名称\", max(CASE WHEN \"考试编号\" = %3 THEN cr END) - max(CASE WHEN "
                "\"考试编号\" = %4 THEN cr END) dc, max(CASE WHEN \"考试编号\" = %3 THEN gr END) - max(CASE WHEN "
                "\"考试编号\" = %4 THEN gr END) dg FROM r WHERE \"所属班级\" = %2 GROUP BY \"学号\", \"科目名称\") "
                "SELECT \"科目名称\", count(dc), avg(dc), avg(dg) FROM d GROUP BY \"科目名称\"")
                .arg(literal(term), literal(cls))
                .arg(comparedExam)
                .arg(mainExam)
                .arg(gradeClasses()));
    }
};

// The stored rows of the grid's class and term in its main exam, as many as the grid saves.
QList<qint64> gridRows(PGconn* c, const QString& cls, const QString& term, qint64 exam, int count)
{
    PGresult* r = PQexec(c,
        QStringLiteral("SELECT c.id FROM \"成绩信息\" c JOIN \"学生信息\" s ON s.\"学号\" = c.\"学号\" WHERE "
                       "s.\"所属班级\" = %1 AND c.\"学期信息\" = %2 AND c.\"考试编号\" = %3 ORDER BY c.id LIMIT %4")
            .arg(literal(cls), literal(term))
            .arg(exam)
            .arg(count)
            .toUtf8()
            .constData());
    QList<qint64> ids;
    for (int i = 0; i < PQntuples(r); ++i)
        ids << QByteArray(PQgetvalue(r, i, 0)).toLongLong();
    PQclear(r);
    return ids;
}

struct GridSaves
{
    double ms = 0;
    int rows = 0, columns = 0, cells = 0;
};

// The median of reps saves of the class's entry grid, each after a paste that changes every cell.
GridSaves timeGridSaves(const QString& cls, const QString& term, int reps, int* shift)
{
    ScoreEntryWindow window;
    window.show();
    window.findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(cls);
    window.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(term);
    window.loadScores();
    GridSaves out;
    out.rows = window.model()->rowCount();
    out.columns = window.model()->columnCount() - ScoreGridModel::kFirstScoreColumn;
    out.ms = measure::medianMillis(
        reps, [&] { window.saveChanges(); },
        [&] {
            putScoreBlockOnClipboard(out.rows, out.columns, ++*shift);
            window.grid()->setCurrentIndex(window.model()->index(0, ScoreGridModel::kFirstScoreColumn));
            window.grid()->paste();
            out.cells = window.model()->changedCount();
        });
    window.close();
    return out;
}

} // namespace

bool benchServerWindows(const QString& conninfoFile, const QString& schoolFile, int reps)
{
    const std::optional<BenchServer> server = readBenchServer(conninfoFile);
    if (!server)
        return false;
    const BenchServer& s = *server;
    std::printf("\nThe class sheet, the statistics and the grid's save on a live PostgreSQL server (%s:%d, "
                "loopback),\nthe benchmark's school copied there with the server's rules; the program connects as "
                "the owner\n",
        qPrintable(s.host), s.port);
    if (!makeSchool(s, schoolFile))
        return false;
    ClearGlobals();
    s.pointSettingsAt(QString::fromUtf8(kDatabase));
    if (!gCurrentDb->isOpen())
        return false;
    // The school's first administrator, who reads every class.
    gUserName = gCurrentDb->OpenRecordset(QStringLiteral("select 管理员名称 from 管理员信息 order by ID"))
                    ->valueAt(0, 0)
                    .toString();
    PGconn* hand = PQconnectdb(s.conninfo(kDatabase).constData());
    PQsetNoticeProcessor(
        hand, [](void*, const char*) {}, nullptr);

    const QString term = LargeSchool::termName(0), cls = LargeSchool::className(0);
    const QString subject = LargeSchool::subjectName(1);
    const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
    const std::optional<Exam> main = exams.mainOf(term);
    const std::optional<Exam> before = main ? exams.before(main->id) : std::nullopt;
    const HandQueries handQueries { hand, cls, term, subject, main ? main->id : 0, before ? before->id : 0 };

    header("On PostgreSQL over loopback");
    const double sheetOurs = measure::medianMillis(reps, [&] { queryClassScoreSheet(cls, term); });
    const double sheetHand = measure::medianMillis(reps, [&] { handQueries.sheet(); });
    const double sheetLookup = measure::medianMillis(reps, [&] { lookup::classScoreSheet(cls, term); });
    std::printf("  class sheet %s %s: %lld rows (the program), %d values (libpq)\n", qPrintable(cls), qPrintable(term),
        static_cast<long long>(queryClassScoreSheet(cls, term).students.size()), handQueries.sheet());
    row("class sheet 60 x 12 (vs one pivot via libpq)", sheetOurs, sheetHand);
    rowFaster("class sheet 60 x 12 (vs a lookup per cell)", sheetOurs, sheetLookup);

    double oneSubject = 0;
    for (bool all : { false, true }) {
        const double ours = measure::medianMillis(reps, [&] {
            StatisticsWindow w;
            w.findChild<DataCombo*>(QStringLiteral("学期信息"))->setText(term);
            w.findChild<DataCombo*>(QStringLiteral("班级"))->setText(cls);
            w.findChild<DataCombo*>(QStringLiteral("科目名称"))->setText(subject);
            w.findChild<QRadioButton*>(all ? QStringLiteral("Option2") : QStringLiteral("Option1"))->setChecked(true);
            w.refreshFigures();
        });
        const double handMs = measure::medianMillis(reps, [&] { handQueries.statistics(!all); });
        row(all ? "statistics, all subjects (vs 4 via libpq)" : "statistics, one subject (vs 4 via libpq)", ours,
            handMs);
        if (!all)
            oneSubject = ours;
    }
    // The figures the long way (a count, a sum and a count per band, a statement each) against the
    // whole window, which does more (the ranking, the class's figures, 总分排名).
    const QString tallyFilter = QStringLiteral(" 所属班级=%1 and 科目名称=%2 and 学期信息=%3 and 考试编号=%4")
                                    .arg(SqlText(cls), SqlText(subject), SqlText(term))
                                    .arg(handQueries.mainExam);
    const double tallyLookup = measure::medianMillis(reps, [&] { lookup::scoreTally(tallyFilter); });
    row("statistics, 1 subject (vs a statement a figure)", oneSubject, tallyLookup, "(the figures alone)");

    // The grid: a class of 60 x 12 saved over and over, each save changing every cell; beside it the
    // same number of rows changed by one UPDATE and by one UPDATE a cell, each in a transaction of its
    // own (the server's trigger records those).
    const QString gridClass = LargeSchool::className(3), gridTerm = LargeSchool::termName(1);
    int shift = 0;
    const GridSaves saves = timeGridSaves(gridClass, gridTerm, reps, &shift);
    const int cells = saves.cells;
    std::printf("  grid: %s %s, %d students x %d columns\n", qPrintable(gridClass), qPrintable(gridTerm), saves.rows,
        saves.columns);
    const double saveOurs = saves.ms;
    const std::optional<Exam> gridExam = ExamCatalog::read(gCurrentDb.get()).mainOf(gridTerm);
    const QList<qint64> ids = gridRows(hand, gridClass, gridTerm, gridExam ? gridExam->id : 0, cells);
    const double saveHand = measure::medianMillis(reps, [&] {
        QStringList values;
        for (int i = 0; i < ids.size(); ++i)
            values << QStringLiteral("(%1, %2)").arg(ids[i]).arg((i * 7 + shift) % 101);
        ++shift;
        runOnServer(hand,
            QStringLiteral(
                "BEGIN; UPDATE \"成绩信息\" c SET \"分数\" = v.s FROM (VALUES %1) v(id, s) WHERE c.id = v.id; "
                "COMMIT")
                .arg(values.join(u',')));
    });
    const double savePerCell = measure::medianMillis(reps, [&] {
        runOnServer(hand, QStringLiteral("BEGIN"));
        for (int i = 0; i < ids.size(); ++i)
            runOnServer(hand,
                QStringLiteral("UPDATE \"成绩信息\" SET \"分数\" = %1 WHERE id = %2")
                    .arg((i * 7 + shift) % 101)
                    .arg(ids[i]));
        ++shift;
        runOnServer(hand, QStringLiteral("COMMIT"));
    });
    // The same save with the server's triggers off (the record, the guard, the checks at commit).
    runOnServer(hand, QStringLiteral("ALTER TABLE \"成绩信息\" DISABLE TRIGGER USER"));
    const double saveBare = timeGridSaves(gridClass, gridTerm, reps, &shift).ms;
    runOnServer(hand, QStringLiteral("ALTER TABLE \"成绩信息\" ENABLE TRIGGER USER"));
    row(qPrintable(QStringLiteral("grid save, %1 cells (vs one UPDATE via libpq)").arg(cells)), saveOurs, saveHand);
    row("grid save, the server's triggers (vs off)", saveOurs, saveBare);
    rowFaster(qPrintable(QStringLiteral("grid save, %1 cells (vs an UPDATE per cell)").arg(ids.size())), saveOurs,
        savePerCell);

    // As the administrator's own role, as after a login: the policies' cost on what reads everything.
    const QString notice = ServerRoles::signIn(gCurrentDb.get(), gUserName, QStringLiteral("bench"));
    if (!notice.isEmpty())
        std::fprintf(stderr, "server bench: %s\n", qPrintable(notice));
    const double sheetAsAdmin = measure::medianMillis(reps, [&] { queryClassScoreSheet(cls, term); });
    row("class sheet as an admin's role (vs the owner)", sheetAsAdmin, sheetOurs);
    ServerRoles::signOut(gCurrentDb.get());
    ServerRoles::drop(gCurrentDb.get(), gUserName);
    // A teacher of the class's first subject: the program narrows the sheet to it, the server checks
    // each row it reads.
    const QString teacher = QStringLiteral("bench_任课教师");
    gCurrentDb->ExeSql(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values (%1, '', '任课教师')")
                           .arg(SqlText(teacher)));
    gCurrentDb->ExeSql(
        QStringLiteral("insert into 任课安排 (教师, 班级名称, 科目名称, 学期信息) values (%1, %2, %3, %4)")
            .arg(SqlText(teacher), SqlText(cls), SqlText(LargeSchool::subjectName(0)), SqlText(term)));
    const double sheetAsOwnerForTeacher = measure::medianMillis(reps, [&] {
        gUserName = teacher;
        queryClassScoreSheet(cls, term);
    });
    ServerRoles::signIn(gCurrentDb.get(), teacher, QStringLiteral("bench"));
    const double sheetAsTeacher = measure::medianMillis(reps, [&] { queryClassScoreSheet(cls, term); });
    std::printf("  a teacher's sheet: %lld students\n",
        static_cast<long long>(queryClassScoreSheet(cls, term).students.size()));
    row("a teacher's sheet as its role (vs the owner)", sheetAsTeacher, sheetAsOwnerForTeacher);
    ServerRoles::signOut(gCurrentDb.get());
    ServerRoles::drop(gCurrentDb.get(), teacher);
    PQfinish(hand);
    ClearGlobals();
    return true;
}
