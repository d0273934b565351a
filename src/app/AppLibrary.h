#pragma once

#include <QtGlobal>

class LoginForm;

// The program's library: everything but the login form. The executable loads it once the form is
// on the screen and finds these two by name.
#if defined(SCOREBOOK_APP_LIBRARY)
#define SCOREBOOK_APP_API Q_DECL_EXPORT
#else
#define SCOREBOOK_APP_API Q_DECL_IMPORT
#endif

extern "C" {
// Registers the windows, attaches what the login window does to the form shown, and loads what
// waited for the first paint (the icon, Qt's own Chinese).
SCOREBOOK_APP_API void scorebookAttachLogin(LoginForm* form);
// Before the program ends: the connection closes while Qt's database layer still exists.
SCOREBOOK_APP_API void scorebookQuit();
}
