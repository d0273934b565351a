#include "shell/WindowOpeners.h"

#include <QHash>

namespace {
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> map;
    return map;
}
} // namespace

void registerMenuOpener(const QString& menuItemName, std::function<void()> open)
{
    openers().insert(menuItemName, std::move(open));
}

std::function<void()> menuOpener(const QString& menuItemName) { return openers().value(menuItemName); }
