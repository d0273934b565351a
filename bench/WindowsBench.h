#pragma once

#include <QString>

// The windows beside the score list, the class sheet and the statistics, on the large school: each
// step's time and the statements it sends. Runs on the open database (the large school's file).
void benchWindowsAtScale(const QString& databaseFile, int reps);
