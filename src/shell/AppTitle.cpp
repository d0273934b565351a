#include "shell/Messages.h"

// On its own, so that the login form takes the banner without the message routine and its gateway.
QString GetAppTitle() { return QStringLiteral("成绩管理系统 Scorebook 1.0"); }
