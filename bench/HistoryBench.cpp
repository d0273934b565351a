#include "HistoryBench.h"

#include "BenchTable.h"

#include "data/LargeSchool.h"
#include "maintenance/ScoreHistoryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRecords = 1000000;
constexpr int kPerBatch = 100; // one grid save of a class's subject, say
constexpr int kRowsPerInsert = 500;
constexpr int kAccounts = 20;

bool run(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "history bench: %s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(200)));
    return false;
}

QString account(int batch)
{
    return batch % kAccounts == 0 ? QStringLiteral("admin") : QStringLiteral("teacher%1").arg(batch % kAccounts);
}

// Fills 成绩修改批次 and 成绩修改记录 beside the program's connection, in SQLite's own SQL: batches half
// an hour apart from 2024-09-01 (about seven months), each of kPerBatch records of the school's
// students, subjects, terms and the terms' main exams.
bool fillHistory(QSqlDatabase db)
{
    QSqlQuery q(db);
    db.transaction();
    const QStringList statements = {
        QStringLiteral("WITH RECURSIVE n(b) AS (SELECT 1 UNION ALL SELECT b + 1 FROM n WHERE b < %1) "
                       "INSERT INTO 成绩修改批次 (ID, 标识, 修改时间, 账号, 来源, 记录数) SELECT b, 'bench-' || b, "
                       "strftime('%Y-%m-%dT%H:%M:%SZ', '2024-09-01', '+' || (b * 30) || ' minutes'), CASE WHEN "
                       "b % %2 = 0 THEN 'admin' ELSE 'teacher' || (b % %2) END, CASE b % 3 WHEN 0 THEN '批量录入' "
                       "WHEN 1 THEN '导入' ELSE '录入' END, %3 FROM n")
            .arg(kRecords / kPerBatch)
            .arg(kAccounts)
            .arg(kPerBatch),
        QStringLiteral("CREATE TEMP TABLE bench_students AS SELECT row_number() OVER (ORDER BY 学号) - 1 AS k, 学号 "
                       "FROM 学生信息"),
        QStringLiteral("CREATE TEMP TABLE bench_subjects AS SELECT row_number() OVER (ORDER BY ID) - 1 AS k, 科目名称 "
                       "FROM 科目信息"),
        QStringLiteral("CREATE TEMP TABLE bench_terms AS SELECT row_number() OVER (ORDER BY ID) - 1 AS k, 学期名称, "
                       "(SELECT min(e.ID) FROM 考试信息 e WHERE e.学期信息 = 学期名称 AND e.主考试 = '是') AS exam "
                       "FROM 学期信息"),
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO 成绩修改记录 "
            "(批次编号, 学号, 科目名称, 学期信息, 考试编号, 原值, 新值) SELECT i / %2 + 1, s.学号, j.科目名称, "
            "t.学期名称, "
            "t.exam, CASE WHEN i % 3 = 0 THEN NULL ELSE CAST(60 + i % 40 AS TEXT) END, CAST(61 + i % 39 AS TEXT) FROM "
            "n "
            "JOIN bench_students s ON s.k = i % (SELECT count(*) FROM bench_students) JOIN bench_subjects j ON j.k = "
            "(i / (SELECT count(*) FROM bench_students)) % (SELECT count(*) FROM bench_subjects) JOIN bench_terms t ON "
            "t.k = (i / %2 + 1) % (SELECT count(*) FROM bench_terms)")
            .arg(kRecords - 1)
            .arg(kPerBatch),
        QStringLiteral("DROP TABLE bench_students"),
        QStringLiteral("DROP TABLE bench_subjects"),
        QStringLiteral("DROP TABLE bench_terms"),
    };
    for (const QString& sql : statements)
        if (!run(q, sql)) {
            db.rollback();
            return false;
        }
    return db.commit();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The window from its opening to its first screen painted, and to every row there.
void firstScreen(const char* what, int reps, const ScoreHistoryFilter& filter, bool filtered)
{
    const bool allRows = !filtered;
    std::vector<double> first, all;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        ScoreHistoryWindow w;
        if (filtered)
            w.setFilter(filter);
        w.show();
        QApplication::processEvents();
        first.push_back(double(t.nsecsElapsed()) / 1e6);
        if (allRows) {
            w.waitForLoad();
            all.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    row(what, median(first), 100.0);
    if (allRows)
        std::printf("%s %11.2f\n", padded("  every row there", 44).c_str(), median(all));
}

} // namespace

void benchHistory(int reps)
{
    header("成绩修改记录 on 1,000,000 records (10,000 batches of 100)");
    QElapsedTimer fill;
    fill.start();
    if (!fillHistory(QSqlDatabase::database(QStringLiteral("bench-hand")))) {
        std::fprintf(stderr, "history bench: the records could not be written\n");
        return;
    }
    std::printf("%s %11.0f  (bulk insert, not the program's)\n", padded("filling the records", 44).c_str(),
        double(fill.nsecsElapsed()) / 1e6);
    firstScreen("first screen, every record (vs 100 ms)", reps, {}, false);
    ScoreHistoryFilter cell;
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench-hand")));
        q.exec(QStringLiteral("select 学号, 科目名称, 学期信息, 考试编号 from 成绩修改记录 where ID = 123457"));
        if (q.next()) {
            cell.student = q.value(0).toString();
            cell.subject = q.value(1).toString();
            cell.term = q.value(2).toString();
            cell.exam = q.value(3).toLongLong();
        }
    }
    firstScreen("  one cell's history (vs 100 ms)", reps, cell, true);
    ScoreHistoryFilter student;
    student.student = cell.student;
    firstScreen("  one student (vs 100 ms)", reps, student, true);
    ScoreHistoryFilter cls;
    cls.className = LargeSchool::className(0);
    firstScreen("  one class (vs 100 ms)", reps, cls, true);
    ScoreHistoryFilter teacher;
    teacher.account = account(7);
    firstScreen("  one account (vs 100 ms)", reps, teacher, true);
    ScoreHistoryFilter week;
    week.from = QDate(2024, 12, 2); // in the middle of the seven months
    week.to = QDate(2024, 12, 8);
    firstScreen("  one week (vs 100 ms)", reps, week, true);
    ScoreHistoryFilter batch;
    batch.batch = 5000;
    firstScreen("  one batch (vs 100 ms)", reps, batch, true);
}
