#pragma once

class QWidget;

// Whether a window stays above all others, with the codes of the original platform.
enum class TopMost { Above = -1, NotAbove = -2 };

void SetTopMost(QWidget* window, TopMost flag);
