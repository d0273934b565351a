#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What is imported, and in which layout:
//  - Students: 学号, 姓名, 所属班级;
//  - ScoresLong: one score a row: 学号, 科目名称, 学期信息, 分数, and where the file has one the
//    exam's name in 考试 (without it, the term's main exam);
//  - ClassSheet: 学号, 姓名 (checked against the student of that 学号), then one column per
//    subject (a 总分 column is left out), the term chosen for the whole sheet: the layout of the
//    class score sheet;
//  - Assignments: teaching assignments, 教师 (an account), 班级, 科目, 学期.
enum class ImportKind { Students, ScoresLong, ClassSheet, Assignments };

// The fields a row needs, in order.
QStringList importFields(ImportKind kind);

// For each field, the column whose header names it (also under a common other name such as
// 班级 or 成绩), or -1.
QList<int> matchColumns(const QStringList& fields, const QStringList& headers);

// True for a header or subject name that names what a sheet carries beside its scores, never a
// subject: 序号, 性别, 班级, 总分, 平均分, 名次, 排名, 备注 and the like (spaces inside ignored).
bool isNotASubject(const QString& name);

// True for a cell a score column holds: a number from 0 to the highest full mark a subject may have.
bool looksLikeScore(const QString& cell);

// The columns of a class sheet that may hold subjects: every column but blank headers and those
// isNotASubject names. Whether a column of a subject not yet stored holds scores is seen in its cells.
QList<int> classSheetSubjectColumns(const QStringList& headers);
