#pragma once

#include "analysis/StudentPrintout.h"
#include "data/Exams.h"
#include "data/FullMarks.h"
#include "data/LevelSchemes.h"
#include "data/PublicationPolicy.h"
#include "data/SubjectOrder.h"
#include "export/PrintDocument.h"

#include <optional>

class SelectionScores;

// What a class's report cards (and score slips) show besides the read: the exam's name, how the
// window shows a score (its level needs the full marks and the schemes), the exam whose ranks they
// are compared with, and the school's policy of what may go to students and parents.
struct ReportCardOptions
{
    QString schoolName;
    SubjectOrder order;
    QString examName; // empty: not named (a term's one exam)
    ScoreShown shown = ScoreShown::Score;
    FullMarks marks;
    LevelSchemes levels;
    std::optional<Exam> compared;
    PublicationPolicy policy;
    QString note; // a line under each card's heading (scores not yet locked), or empty
};

// The options of a printout for students printed from a window that shows scores as `windowShows`:
// the school's policy and name, the school's order of the subjects, and where the output shows
// levels or class means the full marks and level schemes. Database errors reach the caller.
ReportCardOptions readStudentPrintoutOptions(PublicationPolicy::Output output, ScoreShown windowShows);

// Report cards of a whole class for one term and the read's choice of exam (or 总评), one page per
// student: the school's name, class, term and exam, each subject of the class with the student's
// score, level or both as the policy says (a mark as its word, 缺考 where there is nothing) and the
// class mean where it says so, the total with what is missing, the ranks by total in the class and in
// the grade with their 进退步 against the exam compared where the policy allows ranks, and lines
// for remarks and signatures. The grade read holds the classes of the class's major and 年级 in
// that term; the subjects follow the order.
PrintDocument reportCards(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options);
// The same cards, one part a student in the order of their numbers.
QList<StudentPrintout> reportCardParts(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options);
// The cards of scores alone, without an exam named or compared.
PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order);
