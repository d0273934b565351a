#pragma once

#include <QString>

// The one who changes scores or their states: the account logged in and whether it is an
// administrator (who may change submitted scores, lock and reopen).
struct ScoreActor
{
    QString account;
    bool administrator = true;
};
