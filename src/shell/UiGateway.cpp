#include "shell/UiGateway.h"

#include "shell/MessageStyle.h"
#include "shell/Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
UiGateway* g_gateway = nullptr;

// A dialog is answered with the normal cursor, also while busy work waits behind it.
class NormalCursor
{
public:
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
};

QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
} // namespace

UiGateway& gateway()
{
    static DesktopGateway desktop;
    return g_gateway ? *g_gateway : desktop;
}

void setGateway(UiGateway* gateway) { g_gateway = gateway; }

int DesktopGateway::messageBox(const QString& prompt, int style, const QString& title)
{
    const NormalCursor normal;
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    box.setText(prompt);
    switch (style & MsgStyle::IconMask) {
    case MsgStyle::CriticalIcon:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgStyle::QuestionIcon:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgStyle::ExclamationIcon:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgStyle::InformationIcon:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The buttons' Chinese (是(&Y), 否(&N), 确定) comes from Qt's translations (QtTranslations.h).
    if ((style & MsgStyle::ButtonMask) == MsgStyle::YesNoButtons) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MsgStyle::Yes : MsgStyle::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgStyle::Ok;
}

QString DesktopGateway::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const NormalCursor normal;
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool DesktopGateway::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopGateway::startProcess(const QString& program) { return Platform::startDetached(program); }

void DesktopGateway::endProcess(int exitCode) { Platform::endProcessNow(exitCode); }
