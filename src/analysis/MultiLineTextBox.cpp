#include "analysis/MultiLineTextBox.h"

MultiLineTextBox::MultiLineTextBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString MultiLineTextBox::Text() const { return toPlainText().replace(u'\n', QStringLiteral("\r\n")); }

void MultiLineTextBox::setText(const QString& text) { setPlainText(text); }
