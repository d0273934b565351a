#pragma once

#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QObject>

#include <memory>

// The base of a suite whose every test function starts on a fresh embedded database, prepared as
// the first administrator's, with a scripted gateway: its init() calls setUp() and adds its school,
// its cleanup() calls tearDown(), which lets go of the program's connection before the folder goes.
class FreshDatabaseSuite : public QObject
{
protected:
    void setUp();
    void tearDown();

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> gateway;
};
