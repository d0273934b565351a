#pragma once

#include "data/AccountScope.h"

#include <QMainWindow>

#include <optional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: a frame for the list windows, with the menu bar that leads to
// every other window, window management, re-login, exit and the about box.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The single shared instance, created on first use.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return m_area; }

    // Shows a list window as a child filling the frame; one already open comes to the front.
    void showChild(QWidget* form);

    // Shows the frame for the account that logged in: its name and role in the title, the menus of
    // its role; a 任课教师 without teaching assignments is told so once the frame shows.
    void openFor(const AccountScope& scope);
    // The title and the menus for the account: what its role cannot use is not shown.
    void applyAccount(const AccountScope& scope);

public slots:
    void closeActiveWindow();
    void closeOtherWindows();
    void logInAgain();
    // The logged-in account's own password: the current one, then the new one twice.
    void changeOwnPassword();
    void exitProgram();
    void showAbout();

protected:
    // The frame's close box closes the child windows first; one that keeps its unsaved work
    // keeps the frame open.
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives a child window the whole client area.
    void fitToClientArea(QWidget* form) const;
    explicit MainWindow(QWidget* parent = nullptr);
    void buildMenus();
    // Unloads every child window; false, leaving the rest open, when one stays open.
    bool closeAllChildWindows();
    void refreshWindowList();
    // Whether the account, read again now, may still use the item. Where its role or what its role
    // may use changed since the menus were built (another administrator's change), it says so and
    // rebuilds them first.
    bool accountStillAllows(const QString& item);
    // Runs a menu item's command once the account may still use it.
    void runMenuItem(const QString& item, const std::function<void()>& command);

    QMdiArea* m_area;
    QMenu* m_windowMenu = nullptr;
    int m_fixedWindowItems = 0;
    std::optional<AccountScope> m_menuScope; // the account the menus were built for; none: every item
};
