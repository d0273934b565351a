#pragma once

#include <QIcon>

// The program's icon, drawn rather than shipped: a score sheet's "成" on a blue tile.
QIcon appIcon();
