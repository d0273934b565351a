#include "analysis/AnalysisWindows.h"

#include "analysis/Form1.h"
#include "analysis/frmFind.h"
#include "shell/FormRegistry.h"
#include "shell/WindowOpeners.h"

void registerAnalysisWindows()
{
    // Both open as modal dialogs: the menu handler waits until they close.
    registerMenuOpener(QStringLiteral("mnuSystemmaintenance"), [] { shared<frmFind>()->exec(); });
    registerMenuOpener(QStringLiteral("mnuDataBak"), [] { shared<Form1>()->exec(); });
}
