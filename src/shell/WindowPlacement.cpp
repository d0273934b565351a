#include "shell/WindowPlacement.h"

#include <QWidget>

void SetTopMost(QWidget* window, TopMost flag)
{
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, flag == TopMost::Above);
    if (wasVisible)
        window->show(); // changing window flags hides a shown window
}
