#pragma once

#include <QString>

// A text made a file name every desktop system accepts: the characters none may hold (\ / : * ? "
// < > | and control characters) become "_", spaces and dots at the end go (Windows drops them),
// a name too long for a file system is cut, and an empty one is "_". Without an extension.
QString safeFileName(const QString& text);
