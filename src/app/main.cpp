#include "analysis/AnalysisWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/AppIcon.h"
#include "shell/frmLogin.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorebook"));
    QApplication::setOrganizationName(QStringLiteral("Scorebook"));
    QApplication::setWindowIcon(appIcon());
    registerMaintenanceWindows();
    registerAnalysisWindows();
    auto* login = new frmLogin;
    login->show();
    return app.exec();
}
