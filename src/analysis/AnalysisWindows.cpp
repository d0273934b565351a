#include "analysis/AnalysisWindows.h"

#include "analysis/ClassComparisonWindow.h"
#include "analysis/ReportSettings.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "shell/StartupNotices.h"
#include "shell/WindowOpeners.h"

namespace {
// The single instance of a window, a dialog of the frame: centred on it and kept above it by the
// window manager. One without a parent opens in the middle of the screen, apart from the frame,
// and can fall behind it while the frame waits for it.
template <typename T> T* sharedDialog()
{
    return static_cast<T*>(sharedInstance(typeid(T), [] { return new T(MainWindow::instance()); }));
}
} // namespace

void registerAnalysisWindows()
{
    // All open as modal dialogs: the menu handler waits until they close.
    registerMenuOpener(QStringLiteral("mnuSystemmaintenance"), [] { sharedDialog<ScoreQueryWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuDataBak"), [] { sharedDialog<StatisticsWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuCompare"), [] { sharedDialog<ClassComparisonWindow>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuTrend"), [] { sharedDialog<TrendWindow>()->exec(); });
    registerStartupNotice(&ReportSettings::markSettingsMessage);
    registerStartupNotice(&reportServerProblem); // a standby for reports set where none can be used
}
