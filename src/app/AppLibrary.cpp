#include "app/AppLibrary.h"

#include "analysis/AnalysisWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/AppIcon.h"
#include "shell/Globals.h"
#include "shell/LoginController.h"
#include "shell/QtTranslations.h"

#include <QApplication>

void scorebookAttachLogin(LoginForm* form)
{
    registerMaintenanceWindows();
    registerAnalysisWindows();
    new LoginController(form);
    QApplication::setWindowIcon(appIcon());
    installQtTranslations();
}

void scorebookQuit() { gCurrentDb.release(); }
