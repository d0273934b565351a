#include "app/FontConfigWarmUp.h"
#include "app/LibraryLoader.h"
#include "shell/LoginForm.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Runs once after the window's first paint: what the login window does not need to show waits
// until it is on the screen. The program's library (the database, the other windows, the icon's
// seven sizes, Qt's own Chinese and the libraries they link) loads then: before the form, its
// libraries alone took longer than the rest of the start-up.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* window, std::function<void()> later)
        : QObject(window)
        , m_later(std::move(later))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, m_later);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_later;
};

} // namespace

int main(int argc, char* argv[])
{
    FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Scorebook"));
    QApplication::setOrganizationName(QStringLiteral("Scorebook"));
    fonts.wait();
    auto* login = new LoginForm;
    new AfterFirstPaint(login, [login] {
        QString problem;
        if (!attachProgramLibrary(login, &problem)) {
            // Without its library the program has no message routine either.
            std::fprintf(stderr, "scorebook: %s\n", qPrintable(problem));
            QCoreApplication::exit(1);
        }
    });
    login->show();
    const int code = app.exec();
    quitProgramLibrary();
    return code;
}
