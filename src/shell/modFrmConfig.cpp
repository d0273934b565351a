#include "shell/modFrmConfig.h"

#include "shell/mdiFrm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void SetTopMost(QWidget* window, int flag)
{
    if (flag != -1 && flag != -2)
        return;
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, flag == -1);
    if (wasVisible)
        window->show(); // changing window flags hides a shown window
}

void FitToMainWindow(QWidget* form)
{
    QMdiArea* area = mdiFrm::instance()->mdiArea();
    QWidget* frame
        = form->parentWidget() && qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
    frame->setGeometry(0, 0, area->viewport()->width(), area->viewport()->height());
}
