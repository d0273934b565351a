#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPageLayout;
class QPrinter;
class QWidget;

// Every message box, input box, opened document and process request of the
// program passes through the one installed gateway. The default shows real
// dialogs; tests install a scripted one that records each request and answers it.
class UiGateway
{
public:
    virtual ~UiGateway() = default;

    // A message box; style is the sum of a button set and an icon (MsgStyle). Returns
    // MsgStyle::Ok, Yes or No.
    virtual int messageBox(const QString& prompt, int style, const QString& title) = 0;

    // A message box with buttons of the given captions, the first the default, the last also
    // taken by Esc and the close box. Returns the index of the button pressed.
    virtual int choiceBox(const QString& prompt, const QStringList& buttons, int icon, const QString& title) = 0;

    // A dialog that asks where to save a file, starting at proposedPath; the empty text when cancelled.
    virtual QString saveFileName(const QString& title, const QString& proposedPath, const QString& filter) = 0;

    // An input box; Cancel yields the empty text.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;

    // Whether the desktop has a program that opens this file (asked before opening it: on some
    // desktops opening reports success even when no program is there).
    virtual bool canOpenDocument(const QString& path) = 0;

    // A file dialog for choosing an existing file, opening in folder; filter as QFileDialog
    // takes it. Cancel yields the empty text, as does a gateway that shows no file dialogs.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter);

    // A dialog for choosing an existing folder, opening in `folder`. Cancel yields the empty text,
    // as does a gateway that shows no dialogs.
    virtual QString existingFolder(const QString& title, const QString& folder);

    // Opens a written file (or a folder) with the desktop's program for it; false when that fails.
    virtual bool openDocument(const QString& path) = 0;

    // Starts an executable as a new process; false when it cannot be started.
    virtual bool startProcess(const QString& program) = 0;

    // Ends this process at once: no window receives its closing events.
    // Callers return right after this call; a test gateway records the request instead.
    virtual void endProcess(int exitCode) = 0;

    // A print preview on the given page layout: paint draws every page on the printer (for
    // the preview and again for printing on paper) and returns false when the user stopped it
    // (a preview stopped before it showed is closed); exportPdf runs when the user asks for a PDF.
    // The preview's pages are given back to the system once it is closed.
    // A gateway without a screen shows nothing.
    virtual void printPreview(const QString& title, const std::function<bool(QPrinter*)>& paint,
        const std::function<void()>& exportPdf, const QPageLayout& layout);
};

UiGateway& gateway();
// Installs a gateway (nullptr restores the default); the caller keeps ownership.
void setGateway(UiGateway* gateway);

// The gateway that shows real dialogs.
class DesktopGateway : public UiGateway
{
public:
    int messageBox(const QString& prompt, int style, const QString& title) override;
    int choiceBox(const QString& prompt, const QStringList& buttons, int icon, const QString& title) override;
    QString saveFileName(const QString& title, const QString& proposedPath, const QString& filter) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    bool canOpenDocument(const QString& path) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString existingFolder(const QString& title, const QString& folder) override;
    bool openDocument(const QString& path) override;
    bool startProcess(const QString& program) override;
    void endProcess(int exitCode) override;
    void printPreview(const QString& title, const std::function<bool(QPrinter*)>& paint,
        const std::function<void()>& exportPdf, const QPageLayout& layout) override;
};
