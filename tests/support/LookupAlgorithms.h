#pragma once

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ScoreTally.h"

// The class score sheet and the statistics figures worked out the long way, one statement per
// figure, as the windows once did: the yardstick the set-based queries are compared with.
namespace lookup {

// Two group queries, then one lookup per student and subject (the first row's score).
ClassScoreSheetData classScoreSheet(const QString& className, const QString& term);

// One count, one sum and one count per band.
ScoreTally scoreTally(const QString& filter);

} // namespace lookup
