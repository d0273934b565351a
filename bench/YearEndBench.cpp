#include "YearEndBench.h"

#include "BenchTable.h"

#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/YearEnd.h"
#include "data/YearEndUndo.h"
#include "shell/Globals.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kClasses = 250;
constexpr int kClassSize = 40;
const char* const kStages[] = { "初一", "初二", "初三", "高一", "高二", "高三" };

QString className(int i) { return QStringLiteral("%1(%2)班").arg(QString::fromUtf8(kStages[i % 6])).arg(i / 6 + 1); }

// The school, written beside the program in SQLite's own SQL: its classes, students with one history
// row each (as a file brought up to date has), two terms and a score a student in the last.
bool makeSchool(const QString& file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-yearend"));
    db.setDatabaseName(file);
    bool ok = db.open() && Schema::createSqlite(db, QStringLiteral("admin"), QStringLiteral("mosel"));
    if (ok) {
        QSqlQuery q(db);
        db.transaction();
        QStringList statements = { QStringLiteral("insert into 学期信息 (学期名称) values ('2024-2025学年第一学期')"),
            QStringLiteral("insert into 学期信息 (学期名称) values ('2024-2025学年第二学期')"),
            QStringLiteral("insert into 科目信息 (科目名称) values ('数学')") };
        for (int c = 0; c < kClasses; ++c)
            statements << QStringLiteral("insert into 班级信息 (班级名称, 所属专业, 年级) values ('%1', '普通', %2)")
                              .arg(className(c))
                              .arg(2024 - (c % 6) % 3);
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        q.prepare(QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values (?, ?, ?)"));
        QSqlQuery h(db), score(db);
        h.prepare(QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values (?, ?, "
                                 "'2024-2025学年第一学期', '入学')"));
        score.prepare(QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values (?, '数学', "
                                     "'2024-2025学年第二学期', 80)"));
        for (int i = 0; ok && i < kClasses * kClassSize; ++i) {
            const QString number = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
            const QString cls = className(i / kClassSize);
            q.addBindValue(number);
            q.addBindValue(QStringLiteral("学生%1").arg(i));
            q.addBindValue(cls);
            h.addBindValue(number);
            h.addBindValue(cls);
            score.addBindValue(number);
            ok = q.exec() && h.exec() && score.exec();
        }
        if (!ok)
            std::fprintf(stderr, "year-end bench: %s\n", qPrintable(q.lastError().text() + h.lastError().text()));
        ok = ok && db.commit();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-yearend"));
    return ok;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void benchYearEnd(const QString& folder, int reps)
{
    header("学年结转 of 10,000 students in 250 classes (1 % 留级, 1 % 转出)");
    if (!makeSchool(folder + QStringLiteral("/YearEnd.db")))
        return;
    const QString before = ReadIni(QStringLiteral("SqlDataBase"));
    ClearGlobals();
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("YearEnd"));
    Database& db = gCurrentDb.get();

    YearEndPlan plan;
    plan.newTerm = QStringLiteral("2025-2026学年第一学期");
    const YearEndSchool school = YearEnd::readSchool(db);
    plan.classes = YearEndProposal::proposeAll(
        school.classes, YearEndProposal::defaultPatterns(), 2025, YearEndProposal::kDefaultStudyYears);
    for (int i = 0; i < school.students.size(); i += 50) {
        plan.exceptions << StudentException { school.students[i].number, StudentFate::Repeat, QString() };
        if (i + 25 < school.students.size())
            plan.exceptions << StudentException { school.students[i + 25].number, StudentFate::Leave, QString() };
    }

    std::vector<double> previews, commits, undos;
    int previewReports = 0, commitReports = 0, undoReports = 0;
    qsizetype moves = 0;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        const YearEndPreview p
            = YearEnd::preview(db, plan, QStringLiteral("admin"), [&](int, int) { ++previewReports; });
        previews.push_back(double(t.nsecsElapsed()) / 1e6);
        moves = p.moves.size();
        t.restart();
        QString refusal;
        const qint64 id
            = YearEnd::commit(db, plan, QStringLiteral("admin"), &refusal, [&](int, int) { ++commitReports; });
        commits.push_back(double(t.nsecsElapsed()) / 1e6);
        if (id == 0) {
            std::fprintf(stderr, "year-end bench: refused: %s\n", qPrintable(refusal));
            break;
        }
        t.restart();
        const YearEndUndo::Result u
            = YearEndUndo::undo(db, id, QStringLiteral("admin"), [&](int, int) { ++undoReports; });
        undos.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!u.undone) {
            std::fprintf(stderr, "year-end bench: undo refused: %s\n", qPrintable(u.refusal));
            break;
        }
    }
    if (!undos.empty()) {
        const int n = int(undos.size());
        row("preview of every move (vs 3 s)", median(previews), 3000.0,
            qPrintable(QStringLiteral("%1 moves, %2 progress reports").arg(moves).arg(previewReports / n)));
        row("commit, one transaction (vs 3 s)", median(commits), 3000.0,
            qPrintable(QStringLiteral("%1 progress reports").arg(commitReports / n)));
        row("undo, one transaction (vs 3 s)", median(undos), 3000.0,
            qPrintable(QStringLiteral("%1 progress reports").arg(undoReports / n)));
    }
    ClearGlobals();
    WriteIni(QStringLiteral("SqlDataBase"), before);
}
