#pragma once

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
// The logged-in administrator; the password is checked and then forgotten.
extern QString gUserName;

// The one whose changes of scores the record names. Every account is an administrator until roles
// are kept.
ScoreActor currentActor();

// Empties the login name and releases the database object, closing the connection.
void ClearGlobals();
