#include "shell/LoginWindow.h"

#include "shell/LoginController.h"

LoginWindow::LoginWindow(QWidget* parent)
    : LoginForm(parent)
    , m_controller(new LoginController(this))
{
}

int LoginWindow::failureCount() const { return m_controller->failureCount(); }
