#include "support/FreshDatabaseSuite.h"

#include "shell/Globals.h"

void FreshDatabaseSuite::setUp()
{
    env = std::make_unique<TestEnv>();
    gateway = std::make_unique<ScriptedGateway>();
    env->prepare();
}

void FreshDatabaseSuite::tearDown()
{
    ClearGlobals();
    gateway.reset();
    env.reset();
}
