#pragma once

#include <QString>

// The one who changes scores or their states: the account logged in. What it may do is read from
// the database at each change (AccountScope), never taken from the caller.
struct ScoreActor
{
    QString account;
};
