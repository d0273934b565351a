#include "maintenance/MaintenanceWindows.h"

void registerMaintenanceWindows() {}
