#pragma once

#include <QMainWindow>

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

public slots:
    void closeActiveWindow();
    void closeOtherWindows();
    void logInAgain();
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

    QMdiArea* m_area;
    QMenu* m_windowMenu = nullptr;
    int m_fixedWindowItems = 0;
};
