#include "shell/AppIcon.h"

QIcon appIcon()
{
    QIcon builtIn;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        builtIn.addFile(QStringLiteral(":/icons/scorebook-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("scorebook"), builtIn);
}
