#pragma once

#include <QString>

#include <functional>

// The windows behind the main menu's items, registered by the subsystems that build
// them. A menu item without a registered opener stays disabled.
void registerMenuOpener(const QString& menuItemName, std::function<void()> open);
std::function<void()> menuOpener(const QString& menuItemName);
