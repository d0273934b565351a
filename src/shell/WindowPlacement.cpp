#include "shell/WindowPlacement.h"

#include "shell/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void SetTopMost(QWidget* window, TopMost flag)
{
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, flag == TopMost::Above);
    if (wasVisible)
        window->show(); // changing window flags hides a shown window
}

void FitToMainWindow(QWidget* form)
{
    QMdiArea* area = MainWindow::instance()->mdiArea();
    QWidget* frame
        = form->parentWidget() && qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
    frame->setGeometry(0, 0, area->viewport()->width(), area->viewport()->height());
}
