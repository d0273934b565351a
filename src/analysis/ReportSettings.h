#pragma once

#include "analysis/ScoreFigures.h"

#include <QString>
#include <QStringList>

// Read-only settings of the school's reports; read, never written.
namespace ReportSettings {

// PassMark and ExcellentMark as read, and what is wrong with them.
struct MarkSettings
{
    Thresholds thresholds;
    QStringList problems; // one line each, in Chinese; empty when both make sense
};

// PassMark and ExcellentMark, in points of a full mark of 100 (defaults 60 and 85). A mark that is
// set but no number, negative or above 100 gives its default; a pass mark above the excellence
// mark gives both defaults. A mark left unset is its default without a problem.
MarkSettings markSettings();
Thresholds thresholds();

// The message that says what is wrong with the marks and which are used instead; empty when
// nothing is wrong.
QString markSettingsMessage();

// SchoolName, printed at the head of report cards (default empty: no school line).
QString schoolName();

} // namespace ReportSettings
