#include "maintenance/MaintenanceWindows.h"

#include "maintenance/ImportWizard.h"
#include "maintenance/LevelSettingsWindow.h"
#include "maintenance/PublicationSettingsWindow.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreHistoryWindow.h"
#include "maintenance/ScoreStatesWindow.h"
#include "maintenance/YearEndWizard.h"
#include "shell/FormRegistry.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpeners.h"

#include <QHash>
#include <QPointer>

namespace {

// One instance per window name; the windows of all seven kinds share their classes.
template <typename Window> Window* sharedWindow(const RecordKind& kind, const QString& name, QWidget* parent)
{
    static QHash<QString, QPointer<Window>> instances;
    QPointer<Window>& slot = instances[name];
    if (!slot)
        slot = new Window(kind, parent);
    return slot;
}

} // namespace

RecordListWindow* sharedListWindow(const RecordKind& kind)
{
    return sharedWindow<RecordListWindow>(kind, kind.listName(), nullptr);
}

RecordEditWindow* sharedEditWindow(const RecordKind& kind)
{
    return sharedWindow<RecordEditWindow>(kind, kind.editName(), MainWindow::instance());
}

void registerMaintenanceWindows()
{
    for (const RecordKind& kind : recordKinds()) {
        registerMenuOpener(kind.listMenuItem(), [&kind] { MainWindow::instance()->showChild(sharedListWindow(kind)); });
        if (kind.hasAddMenu)
            registerMenuOpener(kind.addMenuItem(), [&kind] { sharedEditWindow(kind)->exec(); });
    }
    registerMenuOpener(QStringLiteral("mnuScoreEntry"), [] {
        static QPointer<ScoreEntryWindow> window;
        if (!window)
            window = new ScoreEntryWindow;
        MainWindow::instance()->showChild(window);
    });
    registerMenuOpener(QStringLiteral("mnuScoreStates"), [] {
        static QPointer<ScoreStatesWindow> window;
        if (!window)
            window = new ScoreStatesWindow;
        MainWindow::instance()->showChild(window);
    });
    const QList<QPair<QString, ImportTarget>> imports = { { QStringLiteral("mnuScoreImport"), ImportTarget::Scores },
        { QStringLiteral("mnuStudentImport"), ImportTarget::Students },
        { QStringLiteral("mnuAssignmentImport"), ImportTarget::Assignments } };
    for (const auto& [item, target] : imports)
        registerMenuOpener(item, [target] { ImportWizard(target, MainWindow::instance()).exec(); });
    registerMenuOpener(
        QStringLiteral("mnuScoreHistory"), [] { MainWindow::instance()->showChild(shared<ScoreHistoryWindow>()); });
    registerMenuOpener(QStringLiteral("mnuLevelSettings"), [] { LevelSettingsWindow(MainWindow::instance()).exec(); });
    registerMenuOpener(QStringLiteral("mnuYearEnd"), [] { YearEndWizard(MainWindow::instance()).exec(); });
    registerMenuOpener(
        QStringLiteral("mnuPublication"), [] { PublicationSettingsWindow(MainWindow::instance()).exec(); });
}
