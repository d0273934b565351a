#pragma once

#include "analysis/ReportCards.h"
#include "analysis/StudentPrintout.h"

class SelectionScores;

// Score slips (成绩条) of a class for one term and the read's choice of exam (or 总评): one strip a
// student, in the order of their numbers, with the school's name, the term, exam and class over a
// heading row and the student's own row (number, name, each subject of the class shown as the
// policy says, 总分 or for 总评 总评, the student's own ranks in class and grade where the policy
// allows them) and the class mean per subject below it where the policy says so. A student without
// any score or mark in the exam has a strip that says "本次考试无成绩". The grade read holds the
// classes of the class's major and 年级 in the term.
QList<StudentPrintout> scoreSlipParts(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options);

// The slips as one printout to be cut: several strips a page, none split; students without results
// left out unless `withoutResults`.
PrintDocument scoreSlips(const QList<StudentPrintout>& parts, bool withoutResults);
