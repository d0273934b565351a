#pragma once

#include <QString>

// The year's end of a school of 10,000 students in 250 classes (a file of its own in the folder):
// the preview with every move, the commit in one transaction and its undo, with the progress
// reports each sends; limits of a few seconds.
void benchYearEnd(const QString& folder, int reps);
