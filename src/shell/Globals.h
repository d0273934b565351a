#pragma once

#include "data/AccountScope.h"
#include "data/Database.h"
#include "data/ReportConnection.h"
#include "data/ScoreActor.h"

#include <QString>

#include <memory>

// The shared database object: created on first reference (which reads the settings,
// asks for them when needed and connects), released by ClearGlobals.
class SharedDatabase
{
public:
    Database* operator->() { return &get(); }
    Database& get();
    // Where the windows that only read send their reads: the standby of SqlReadServer while it
    // answers, else the connection above (the status bar says so).
    Database& reports();
    bool exists() const { return m_db != nullptr; }
    void release();

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ReportConnection> m_reports;
};

extern SharedDatabase gCurrentDb;
// The database the query, statistics, comparison, trend, class sheet and report cards read from;
// entry, imports, locks, undo and every write stay on gCurrentDb.
Database& reportDb();
// Why the setting SqlReadServer is not used; empty when it is or is not set (a notice at start).
QString reportServerProblem();
// The logged-in account; the password is checked and then forgotten.
extern QString gUserName;

// The one whose changes of scores the record names.
ScoreActor currentActor();
// What the logged-in account may see and change, read from the database now: a role changed
// meanwhile holds from the next action on.
AccountScope currentScope();

// Empties the login name and releases the database object, closing the connection.
void ClearGlobals();
