#include "support/OpenWindows.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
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

QString captionOfModalDialog(const std::function<void()>& open, const QString& objectName)
{
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (dialog->objectName() == objectName)
            caption = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    open();
    return caption;
}
