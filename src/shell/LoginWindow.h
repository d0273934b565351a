#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The start-up window: asks for an administrator's name and password, allows ten
// failed attempts per run (and makes a name wait once it has failed too often across runs,
// LoginAttempts), and on success opens the main window.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    int failureCount() const { return m_failures; }

public slots:
    void logIn();
    void cancelLogin();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checkLogin();
    // The account must choose a new password (an administrator set it): asked before the frame
    // opens; none, the login not done, when the user gives none or it cannot be written.
    std::optional<QString> chooseNewPassword(const QString& name, const QString& old);
    // True (after saying so) while the name's remembered failures keep it waiting.
    bool mustWait(const QString& name);
    void unload();
    void selectPassword();
    void fitTitle();

    QLabel* m_lblUser0;
    QLabel* m_lblUser1;
    QLineEdit* txtPws;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLineEdit* txtUser;
    int m_failures = 0;
    bool m_mustChangePassword = false; // of the account that logged in
    bool m_unloading = false;
};
