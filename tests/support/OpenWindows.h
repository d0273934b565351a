#pragma once

// Deletes every window a test left open (each top-level window once, whatever it owns goes
// with it) and runs the deletions that were posted meanwhile.
void closeWindowsLeftOpen();

#include <QString>

#include <functional>

// Runs `open`, which shows a modal dialog, and closes the dialog again: the caption of the dialog
// of that object name, or an empty text when no such dialog showed.
QString captionOfModalDialog(const std::function<void()>& open, const QString& objectName);
