#pragma once

#include "analysis/ScoreFigures.h"

#include <QString>

// Read-only settings of the school's reports; read, never written.
namespace ReportSettings {

// PassMark and ExcellentMark, in points of a full mark of 100 (defaults 60 and 85). A value
// that is not a number from 0 to 100 gives the default.
Thresholds thresholds();

// SchoolName, printed at the head of report cards (default empty: no school line).
QString schoolName();

} // namespace ReportSettings
