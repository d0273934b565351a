#pragma once

#include <QString>

class ReportListView;

// Rebuilds a class's score sheet for a term in the list view from nothing: the columns
// 学号, 姓名, one per subject with scores, 总分; one row per student group; each cell the
// student's score as a whole number (0 where there is none), the total their exact sum.
// The list's sort settings stay as they are. Database errors reach the caller.
void buildClassScoreSheet(ReportListView* list, const QString& className, const QString& term);
