#include "analysis/AnalysisWindows.h"

void registerAnalysisWindows() {}
