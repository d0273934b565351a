#include "shell/UiGateway.h"

#include "shell/MessageStyle.h"
#include "shell/Platform.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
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
QMessageBox::Icon iconOf(int style)
{
    switch (style & MsgStyle::IconMask) {
    case MsgStyle::CriticalIcon:
        return QMessageBox::Critical;
    case MsgStyle::QuestionIcon:
        return QMessageBox::Question;
    case MsgStyle::ExclamationIcon:
        return QMessageBox::Warning;
    case MsgStyle::InformationIcon:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

UiGateway& gateway()
{
    static DesktopGateway desktop;
    return g_gateway ? *g_gateway : desktop;
}

void setGateway(UiGateway* gateway) { g_gateway = gateway; }

QString UiGateway::openFileName(const QString&, const QString&, const QString&) { return QString(); }

int DesktopGateway::messageBox(const QString& prompt, int style, const QString& title)
{
    const NormalCursor normal;
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    box.setText(prompt);
    box.setIcon(iconOf(style));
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

int DesktopGateway::choiceBox(const QString& prompt, const QStringList& buttons, int icon, const QString& title)
{
    const NormalCursor normal;
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    box.setText(prompt);
    box.setIcon(iconOf(icon));
    QList<QPushButton*> pushButtons;
    for (const QString& caption : buttons)
        pushButtons << box.addButton(caption, QMessageBox::ActionRole);
    if (pushButtons.isEmpty())
        pushButtons << box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(pushButtons.first());
    box.setEscapeButton(pushButtons.last());
    box.exec();
    const auto pressed = pushButtons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    return pressed >= 0 ? int(pressed) : int(pushButtons.size()) - 1;
}

QString DesktopGateway::saveFileName(const QString& title, const QString& proposedPath, const QString& filter)
{
    const NormalCursor normal;
    return QFileDialog::getSaveFileName(dialogParent(), title, proposedPath, filter);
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

bool DesktopGateway::canOpenDocument(const QString& path) { return Platform::hasProgramFor(path); }

QString DesktopGateway::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    const NormalCursor normal;
    return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
}

bool DesktopGateway::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopGateway::startProcess(const QString& program) { return Platform::startDetached(program); }

void DesktopGateway::endProcess(int exitCode) { Platform::endProcessNow(exitCode); }

void UiGateway::printPreview(
    const QString&, const std::function<void(QPrinter*)>&, const std::function<void()>&, const QPageLayout&)
{
}

void DesktopGateway::printPreview(const QString& title, const std::function<void(QPrinter*)>& paint,
    const std::function<void()>& exportPdf, const QPageLayout& layout)
{
    const NormalCursor normal;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("打印预览 - ") + title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(p); });
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        QAction* pdf = toolBar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("actionExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] { exportPdf(); });
    }
    dialog.resize(900, 760);
    dialog.exec();
}
