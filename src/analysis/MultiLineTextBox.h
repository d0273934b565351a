#pragma once

#include <QPlainTextEdit>

// A multi-line text box with a vertical scroll bar whose Text separates its lines with
// CRLF, as the statistics text is composed.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit MultiLineTextBox(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    void appendText(const QString& text) { setText(Text() + text); }
};
