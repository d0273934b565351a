#pragma once

#include "data/Exams.h"
#include "data/FullMarks.h"
#include "data/LevelSchemes.h"
#include "data/SubjectOrder.h"
#include "export/PrintDocument.h"

#include <optional>

class SelectionScores;

// What a class's report cards show besides the read: the exam's name, how a score is shown (its
// level needs the full marks and the schemes), and the exam whose ranks they are compared with.
struct ReportCardOptions
{
    QString schoolName;
    SubjectOrder order;
    QString examName; // empty: not named (a term's one exam)
    ScoreShown shown = ScoreShown::Score;
    FullMarks marks;
    LevelSchemes levels;
    std::optional<Exam> compared;
};

// Report cards of a whole class for one term and the read's choice of exam (or 总评), one page per
// student: the school's name, class, term and exam, each subject of the class with the student's
// score, level or both (a mark as its word, 缺考 where there is nothing), the total with what is
// missing, the ranks by total in the class and in the grade with their 进退步 against the exam
// compared, and lines for remarks and signatures. The grade read holds the classes of the class's
// major and 年级 in that term; the subjects follow the order.
PrintDocument reportCards(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options);
// The cards of scores alone, without an exam named or compared.
PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order);
