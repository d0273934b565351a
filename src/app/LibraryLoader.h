#pragma once

#include <QString>

class LoginForm;

// Loads the program's library (beside the executable, or where the package puts it) and hands it
// the login form. False, with the reason, when it cannot.
bool attachProgramLibrary(LoginForm* form, QString* problem);
// Lets the library close what it opened; nothing when it was never loaded.
void quitProgramLibrary();
