#include "shell/UiGateway.h"

#include "shell/MessageStyle.h"
#include "shell/Platform.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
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

// Tells a listed file's type and icon by its name alone. The dialogs' own provider reads each
// file's first bytes for its type; closing that descriptor drops every POSIX lock this process
// holds on the file, SQLite's on the open database among them, and another program could then
// checkpoint and remove the write-ahead log this one still writes into.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(mimeType(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isDir()) // Qt's own "Folder" has no Chinese in its catalogue; the system's name has
            return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimeType(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType mimeType(const QFileInfo& info)
    {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
// The chosen file, empty when the dialog was cancelled.
QString fileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& path, const QString& filter)
{
    const NormalCursor normal;
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog(dialogParent(), title, path, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setIconProvider(&icons);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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

QString UiGateway::existingFolder(const QString&, const QString&) { return QString(); }

namespace {
// A window manager elides a title wider than its window ("成绩管理…ook 1.0" over a short message): the
// box is made at least as wide as its title and the title bar's buttons.
void keepTitleWhole(QMessageBox& box, const QString& title)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width
        = QFontMetrics(bold).horizontalAdvance(title) + 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
        grid->columnCount());
}
} // namespace

int DesktopGateway::messageBox(const QString& prompt, int style, const QString& title)
{
    const NormalCursor normal;
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    keepTitleWhole(box, title);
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
    keepTitleWhole(box, title);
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
    return fileDialog(QFileDialog::AcceptSave, title, proposedPath, filter);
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
    return fileDialog(QFileDialog::AcceptOpen, title, folder, filter);
}

QString DesktopGateway::existingFolder(const QString& title, const QString& folder)
{
    const NormalCursor normal;
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog(dialogParent(), title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setIconProvider(&icons);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool DesktopGateway::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopGateway::startProcess(const QString& program) { return Platform::startDetached(program); }

void DesktopGateway::endProcess(int exitCode) { Platform::endProcessNow(exitCode); }

void UiGateway::printPreview(
    const QString&, const std::function<bool(QPrinter*)>&, const std::function<void()>&, const QPageLayout&)
{
}

void DesktopGateway::printPreview(const QString& title, const std::function<bool(QPrinter*)>& paint,
    const std::function<void()>& exportPdf, const QPageLayout& layout)
{
    const NormalCursor normal;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("打印预览 - ") + title);
    bool shown = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
        const bool done = paint(p);
        if (!done && !shown) // stopped before there was a preview: there is nothing to show
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        shown = true;
    });
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        QAction* pdf = toolBar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("actionExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] { exportPdf(); });
    }
    dialog.resize(900, 760);
    dialog.exec();
}
