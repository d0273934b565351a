#include "support/OpenWindows.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

void closeWindowsLeftOpen()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data(); // null when an earlier window owned it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
