#include "analysis/AnalysisWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/AppIcon.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/QtTranslations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorebook"));
    QApplication::setOrganizationName(QStringLiteral("Scorebook"));
    QApplication::setWindowIcon(appIcon());
    installQtTranslations();
    registerMaintenanceWindows();
    registerAnalysisWindows();
    auto* login = new LoginWindow;
    login->show();
    const int code = app.exec();
    // The connection closes while Qt's database layer still exists (the program may also end
    // through the frame's close box, which runs no clean-up of its own).
    gCurrentDb.release();
    return code;
}
