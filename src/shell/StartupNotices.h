#pragma once

#include <QString>

#include <functional>

// What the subsystems must tell the user once at start (settings that make no sense), shown when
// the frame first opens after the login. A notice gives its message, or the empty text when it has
// nothing to say.
void registerStartupNotice(std::function<QString()> notice);

// Shows each registered notice's message. The frame calls it when it opens after the login, once a
// run: logging in again starts the program anew.
void showStartupNotices();
