#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What is imported, and in which layout:
//  - Students: 学号, 姓名, 所属班级;
//  - ScoresLong: one score a row: 学号, 科目名称, 学期信息, 分数;
//  - ClassSheet: 学号, 姓名 (checked against the student of that 学号), then one column per
//    subject (a 总分 column is left out), the term chosen for the whole sheet: the layout of the
//    class score sheet.
enum class ImportKind { Students, ScoresLong, ClassSheet };

// The fields a row needs, in order.
QStringList importFields(ImportKind kind);

// For each field, the column whose header names it (also under a common other name such as
// 班级 or 成绩), or -1.
QList<int> matchColumns(const QStringList& fields, const QStringList& headers);

// The subject columns of a class sheet: every column but 学号, 姓名, 总分 and blank headers.
QList<int> classSheetSubjectColumns(const QStringList& headers);
