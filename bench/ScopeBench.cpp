#include "ScopeBench.h"

#include "BenchTable.h"
#include "Measure.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/LargeSchool.h"
#include "data/SqlDialect.h"
#include "maintenance/DataCombo.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kTeacher = QStringLiteral("bench-teacher");
const QString kClassTeacher = QStringLiteral("bench-class-teacher");

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The score list window from its making to its first screen painted.
double listFirstScreen(int reps)
{
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        auto list = std::make_unique<RecordListWindow>(recordKind(QStringLiteral("cjxx")));
        list->show();
        QApplication::processEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The statistics window from its making to its whole run (生成排名).
double statistics(int reps, const QString& cls, const QString& term, const QString& subject)
{
    return measure::medianMillis(reps, [&] {
        StatisticsWindow w;
        w.findChild<DataCombo*>(QStringLiteral("学期信息"))->setText(term);
        w.findChild<DataCombo*>(QStringLiteral("班级"))->setText(cls);
        w.findChild<DataCombo*>(QStringLiteral("科目名称"))->setText(subject);
        w.findChild<QRadioButton*>(subject.isEmpty() ? QStringLiteral("Option2") : QStringLiteral("Option1"))
            ->setChecked(true);
        w.refreshFigures();
    });
}

struct Figures
{
    double list, sheet, oneSubject, allSubjects;
};

Figures measureAs(const QString& account, int reps, const QString& cls, const QString& term, const QString& subject)
{
    gUserName = account;
    return { listFirstScreen(reps), measure::medianMillis(reps, [&] { queryClassScoreSheet(cls, term); }),
        statistics(reps, cls, term, subject), statistics(reps, cls, term, QString()) };
}

} // namespace

void benchScope(int reps)
{
    const QString term = LargeSchool::termName(0);
    const QString cls = LargeSchool::className(0); // 60 students
    const QString subject = LargeSchool::subjectName(1);
    Database& db = gCurrentDb.get();
    // A 任课教师 of the class's subject in the term, and a 班主任 of the class (every subject, every term).
    db.ExeSql(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values (%1, '', '任课教师')")
                  .arg(SqlText(kTeacher)));
    db.ExeSql(QStringLiteral("insert into 任课安排 (教师, 班级名称, 科目名称, 学期信息) values (%1, %2, %3, %4)")
                  .arg(SqlText(kTeacher), SqlText(cls), SqlText(subject), SqlText(term)));
    db.ExeSql(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values (%1, '', '班主任')")
                  .arg(SqlText(kClassTeacher)));
    db.ExeSql(QStringLiteral("insert into 账号范围 (账号, 范围类别, 范围值) values (%1, '班级', %2)")
                  .arg(SqlText(kClassTeacher), SqlText(cls)));
    const QString before = gUserName;
    const Figures admin = measureAs(QStringLiteral("admin"), reps, cls, term, subject);
    const Figures teacher = measureAs(kTeacher, reps, cls, term, subject);
    const Figures classTeacher = measureAs(kClassTeacher, reps, cls, term, subject);
    gUserName = before;
    for (const QString& account : { kTeacher, kClassTeacher }) {
        db.ExeSql(QStringLiteral("delete from 任课安排 where 教师 = %1").arg(SqlText(account)));
        db.ExeSql(QStringLiteral("delete from 账号范围 where 账号 = %1").arg(SqlText(account)));
        db.ExeSql(QStringLiteral("delete from 管理员信息 where 管理员名称 = %1").arg(SqlText(account)));
    }

    for (const auto& [who, figures] : { std::pair { "任课教师", teacher }, std::pair { "班主任", classTeacher } }) {
        std::printf("\nReads narrowed by the scope: a %s of %s (%s %s) beside an administrator; target 1.20x\n", who,
            qPrintable(cls), qPrintable(subject), qPrintable(term));
        std::printf("%-44s %11s %11s %9s\n", "case", "scoped ms", "admin ms", "ratio");
        row("score list, first screen", figures.list, admin.list);
        row("class sheet 60 students", figures.sheet, admin.sheet);
        row("statistics, one subject", figures.oneSubject, admin.oneSubject);
        row("statistics, all subjects", figures.allSubjects, admin.allSubjects);
    }
}
