#include "analysis/AnalysisWindows.h"

#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "shell/FormRegistry.h"
#include "shell/WindowOpeners.h"

void registerAnalysisWindows()
{
    // Both open as modal dialogs: the menu handler waits until they close.
    registerMenuOpener(QStringLiteral("mnuSystemmaintenance"), [] { shared<ScoreQueryWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuDataBak"), [] { shared<StatisticsWindow>()->exec(); });
}
