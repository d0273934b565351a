#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// Asks for a new password typed twice, and with askCurrent first for the current one. The two must
// agree and not be empty; check gives any further refusal ("" accepts), shown while the dialog stays
// open for another try.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<QString(const QString& current, const QString& password)>;

    NewPasswordDialog(
        const QString& title, const QString& prompt, bool askCurrent, Check check, QWidget* parent = nullptr);

    // The new password, or none when the user cancelled.
    static std::optional<QString> ask(
        QWidget* parent, const QString& title, const QString& prompt, const Check& check = {}, bool askCurrent = false);

    QString password() const;

public slots:
    void acceptPassword();

private:
    Check m_check;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_first;
    QLineEdit* m_second;
};
