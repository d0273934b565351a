#pragma once

#include "data/clsCurrentDb.h"

#include <QString>

#include <memory>

class QWidget;

// The shared database object: created on first reference (which reads the settings,
// asks for them when needed and connects), released by ClearGlobals.
class AutoCurrentDb
{
public:
    clsCurrentDb* operator->() { return &get(); }
    clsCurrentDb& get();
    bool exists() const { return m_db != nullptr; }
    void release();

private:
    std::unique_ptr<clsCurrentDb> m_db;
};

extern AutoCurrentDb gCurrentDb;
extern QString gUserName;
extern QString gUserPassword;

// Empties the login values and releases the database object, closing the connection.
void ClearGlobals();

// Empties every text box, combo box and data-bound combo of the form and unchecks its
// check boxes; every Tag stays as it is.
void ClearControls(QWidget* form);
