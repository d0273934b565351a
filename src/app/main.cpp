#include "analysis/AnalysisWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/AppIcon.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/QtTranslations.h"

#include <QApplication>
#include <QTimer>

namespace {

// Runs once after the window's first paint: what the login window does not need to show waits
// until it is on the screen (the icon's seven sizes, decoded at once for the window manager, and
// Qt's own Chinese, first wanted by a box's context menu or the first message).
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* window, void (*later)())
        : QObject(window)
        , m_later(later)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, m_later);
            deleteLater();
        }
        return false;
    }

private:
    void (*m_later)();
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorebook"));
    QApplication::setOrganizationName(QStringLiteral("Scorebook"));
    registerMaintenanceWindows();
    registerAnalysisWindows();
    auto* login = new LoginWindow;
    new AfterFirstPaint(login, [] {
        QApplication::setWindowIcon(appIcon());
        installQtTranslations();
    });
    login->show();
    const int code = app.exec();
    // The connection closes while Qt's database layer still exists (the program may also end
    // through the frame's close box, which runs no clean-up of its own).
    gCurrentDb.release();
    return code;
}
