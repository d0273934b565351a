#pragma once

// Registers the record windows behind the main menu's items.
void registerMaintenanceWindows();
