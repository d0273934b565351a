#include "shell/Globals.h"

#include "data/SettingsFile.h"
#include "shell/BusyCursor.h"
#include "shell/Messages.h"
#include "shell/Platform.h"
#include "shell/StatusNote.h"

SharedDatabase gCurrentDb;
QString gUserName;

ScoreActor currentActor() { return { gUserName }; }

AccountScope currentScope() { return AccountScope::read(gCurrentDb.get(), gUserName); }

namespace {

// The first-run prompts and the failure message of the database object, through the gateway.
class ShellConnectionUi : public ConnectionUi
{
public:
    QString inputBox(const QString& prompt, const QString& defaultText) override
    {
        return InputBox(prompt, defaultText);
    }
    void showError(const QString& description) override { ShowMsg(description, MsgStyle::Information); }
    bool askRetry(const QString& question) override { return ShowMsg(question, MsgStyle::Question) == MsgStyle::Yes; }
    QString networkFileSystem(const QString& folder) override { return Platform::networkFileSystem(folder); }
};

} // namespace

Database& SharedDatabase::get()
{
    if (!m_db) {
        ShellConnectionUi ui;
        const BusyCursor busy; // connecting to a server can take seconds
        m_db = std::make_unique<Database>(ui);
    }
    return *m_db;
}

Database& SharedDatabase::reports()
{
    Database& primary = get();
    if (!m_reports)
        m_reports = std::make_unique<ReportConnection>(primary, [](const QString& note) { showStatusNote(note); });
    const BusyCursor busy; // the standby's first connection, or a new one after a failure
    return m_reports->reads();
}

void SharedDatabase::release()
{
    m_reports.reset();
    m_db.reset();
}

Database& reportDb() { return gCurrentDb.reports(); }

QString reportServerProblem()
{
    return ReportConnection::settingsProblem(gCurrentDb->settings(), ReadIni(QStringLiteral("SqlReadServer")));
}

void ClearGlobals()
{
    gUserName.clear();
    gCurrentDb.release();
}
