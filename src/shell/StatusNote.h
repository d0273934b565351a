#pragma once

#include <QString>

#include <functional>

// A lasting note in the main window's status bar (reports read from the primary because the
// standby does not answer); the empty text takes it away. Kept until a frame is there to show it.
void showStatusNote(const QString& text);
QString currentStatusNote();
// The frame shows the notes (the current one at once).
void setStatusNoteSink(std::function<void(const QString&)> sink);
