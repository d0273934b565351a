#include "analysis/AnalysisWindows.h"

#include "analysis/ClassComparisonWindow.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "shell/FormRegistry.h"
#include "shell/WindowOpeners.h"

void registerAnalysisWindows()
{
    // All open as modal dialogs: the menu handler waits until they close.
    registerMenuOpener(QStringLiteral("mnuSystemmaintenance"), [] { shared<ScoreQueryWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuDataBak"), [] { shared<StatisticsWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuCompare"), [] { shared<ClassComparisonWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuTrend"), [] { shared<TrendWindow>()->exec(); });
}
