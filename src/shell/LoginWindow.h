#pragma once

#include "shell/LoginForm.h"

class LoginController;

// The start-up window with what it does: the form with its controller attached at once. The
// program itself shows the form first and attaches the controller once its library is loaded.
class LoginWindow : public LoginForm
{
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    int failureCount() const;

private:
    LoginController* m_controller;
};
