#pragma once

#include <QIcon>

// The program's icon: the desktop theme's "scorebook" where the package installed it, else the
// same drawing's sizes built into the program (packaging/icons).
QIcon appIcon();
