#pragma once

#include "data/Exams.h"
#include "data/LevelSchemes.h"

#include <QString>

class ReportListView;

// Rebuilds a class's score sheet for a term and a choice of exam (the main exam, one exam or the
// 总评) in the list view from nothing: the columns 学号, 姓名, one per subject with scores, 总分;
// one row per student group; each cell the student's score, a mark as its word, or blank, shown as
// the score, its level or both; the total the exact sum of the scores (marks add nothing) and, with
// levels, its level against the full marks of the subjects summed. The list's sort settings stay as
// they are. Returns what the user is to be told about the sheet (empty for nothing). Database errors
// reach the caller.
QString buildClassScoreSheet(ReportListView* list, const QString& className, const QString& term,
    const ExamChoice& exam = ExamChoice::main(), ScoreShown shown = ScoreShown::Score);
