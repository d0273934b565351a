#pragma once

#include "data/AccountScope.h"
#include "data/Database.h"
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
    bool exists() const { return m_db != nullptr; }
    void release();

private:
    std::unique_ptr<Database> m_db;
};

extern SharedDatabase gCurrentDb;
// The logged-in account; the password is checked and then forgotten.
extern QString gUserName;

// The one whose changes of scores the record names.
ScoreActor currentActor();
// What the logged-in account may see and change, read from the database now: a role changed
// meanwhile holds from the next action on.
AccountScope currentScope();

// Empties the login name and releases the database object, closing the connection.
void ClearGlobals();
