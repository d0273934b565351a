#pragma once

#include <QObject>

#include <optional>

class LoginForm;
class QCloseEvent;

// What the login window does: checks an administrator's name and password, allows ten failed
// attempts per run (and makes a name wait once it has failed too often across runs,
// LoginAttempts), and on success opens the main window. Attached to a form that already shows;
// it lives as long as the form.
class LoginController : public QObject
{
    Q_OBJECT
public:
    explicit LoginController(LoginForm* form);

    int failureCount() const { return m_failures; }

    void logIn();
    void cancelLogin();

private:
    bool checkLogin();
    // The account must choose a new password (an administrator set it): asked before the frame
    // opens; none, the login not done, when the user gives none or it cannot be written.
    std::optional<QString> chooseNewPassword(const QString& name, const QString& old);
    // True (after saying so) while the name's remembered failures keep it waiting.
    bool mustWait(const QString& name);
    void unload();
    void closed(QCloseEvent* event);

    LoginForm* m_form;
    int m_failures = 0;
    bool m_mustChangePassword = false; // of the account that logged in
    bool m_unloading = false;
};
