#include "shell/ChildMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>

void ChildMnemonics::install(QMdiSubWindow* sub) { sub->installEventFilter(new ChildMnemonics(sub)); }

ChildMnemonics::ChildMnemonics(QMdiSubWindow* sub)
    : QObject(sub)
    , m_sub(sub)
{
    // The key press that follows a taken letter goes to the focused control first: it is caught
    // before it, so that no control types the letter.
    qApp->installEventFilter(this);
}

QAbstractButton* ChildMnemonics::buttonFor(QKeyCombination key) const
{
    QWidget* form = m_sub->widget();
    if (!form || key.keyboardModifiers() != Qt::AltModifier)
        return nullptr;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        if (!letter.isEmpty() && letter[0] == key)
            return button;
    }
    return nullptr;
}

bool ChildMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && watched == m_sub) {
        // Offered by the focused control and passed up, unclaimed, to its subwindow.
        auto* key = static_cast<QKeyEvent*>(event);
        if (QAbstractButton* button = buttonFor(key->keyCombination())) {
            key->accept(); // no shortcut then: the key comes as a key press
            m_pending = button;
            m_pendingKey = key->keyCombination();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && m_pending) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() != m_pendingKey)
            return false;
        QAbstractButton* button = m_pending;
        m_pending = nullptr;
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
        return true;
    }
    return false;
}
