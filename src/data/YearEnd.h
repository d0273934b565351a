#pragma once

#include "data/YearEndProposal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// The school's year's end: every class moves up to its next class or graduates, a few students are
// kept back (留级) or leave (转出), and each student's move is written into the class history
// (学生班级记录) under one 学年结转 row, with 学生信息.所属班级 following, in one transaction.

// A student kept back or leaving, instead of the class's move.
enum class StudentFate { Repeat, Leave };

struct StudentException
{
    QString number; // 学号
    StudentFate fate = StudentFate::Repeat;
    QString repeatClass; // 留级: the class joined (empty: YearEndProposal::repeatClass)
};

struct YearEndPlan
{
    QString newTerm; // the new year's first term, made where it is not there
    QList<ClassMove> classes; // one a class with students
    QList<StudentException> exceptions;
    bool mergesConfirmed = false; // the user agreed to the merges preview() asked about
    QString backupFile;
};

// One student's move as the history will hold it.
struct StudentMove
{
    qint64 studentId = 0;
    QString number, name, fromClass, toClass; // toClass: the class left for 转出 and 毕业
    QString reason; // 升级, 留级, 转出, 毕业
};

// Reported while reading or writing: done of total steps.
using YearEndProgress = std::function<void(int done, int total)>;

// What the plan would do, and why it cannot be done.
struct YearEndPreview
{
    QList<StudentMove> moves; // every student in the school, by class then 学号
    QStringList newClasses; // to be created
    bool newTerm = false; // the term is to be created
    QHash<QString, int> counts; // per reason
    // "初二(1)班：初一(1)班、初二(1)班 的学生合在一班": classes whose students the plan puts together
    QStringList merges;
    // "2420101 陈华 留级到 会计2401班，与原班同学同升一级": a student kept back into the class their own
    // classmates move into, who is then not kept back at all (a school of one intake has no younger class)
    QStringList repeatsWithClassmates;
    QString refusal; // empty: it can be committed (after the merges were confirmed)
};

// The school as a year-end sees it: the classes with students still in the school (a student whose
// last history row is 转出 or 毕业 has left), each with its major and 年级.
struct YearEndStudent
{
    QString number, name, className;
};
struct YearEndSchool
{
    QList<YearEndClass> classes;
    QList<YearEndStudent> students; // by class then 学号
    QString lastTerm; // by 学期信息.ID; empty without terms
};

namespace YearEnd {

YearEndSchool readSchool(Database& db);

// Reads the school and checks the plan: the refusals (a class mapped twice to different classes, a
// class of the school without a next class, a student both 留级 and 转出 or not in the school, a
// new term not after every term with scores, an account that is not an administrator) and the
// merges that need the user's word.
YearEndPreview preview(
    Database& db, const YearEndPlan& plan, const QString& account, const YearEndProgress& progress = {});

// Writes the plan in one transaction of its own, read and checked again inside it: new classes
// (with the major and 年级 of the class they come from) and the term, 所属班级, and the history rows
// under one new 学年结转 row, whose ID it returns. Returns 0 with *refusal set (nothing written)
// where the plan is refused or has merges not confirmed. Raises DbError (nothing written).
qint64 commit(Database& db, const YearEndPlan& plan, const QString& account, QString* refusal,
    const YearEndProgress& progress = {});

} // namespace YearEnd
