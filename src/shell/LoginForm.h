#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window as the user sees it: its boxes and buttons, their places, focus and Tab order.
// It uses Qt Widgets and the settings file alone, so that the program shows it before it loads the
// library with everything else; what the buttons do is attached afterwards (LoginController).
class LoginForm : public QWidget
{
public:
    explicit LoginForm(QWidget* parent = nullptr);

    QString userName() const;
    QString password() const;
    void clearPassword();
    // The password box takes the focus with its text selected.
    void focusPassword();

    // 登录, or Enter in the password box; 取消, or Esc; the window closing (its close box included).
    // Nothing happens on the first two until they are set; an unset close just closes.
    std::function<void()> onLogIn;
    std::function<void()> onCancel;
    std::function<void(QCloseEvent*)> onClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectPassword();
    void fitTitle();

    QLabel* m_lblUser0;
    QLabel* m_lblUser1;
    QLineEdit* txtPws;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLineEdit* txtUser;
};
