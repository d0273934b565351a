#pragma once

// Registers the query and statistics windows behind the main menu's items.
void registerAnalysisWindows();
