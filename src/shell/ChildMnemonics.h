#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QMdiSubWindow;

// Gives the buttons of an MDI child their Alt-letters before the frame's menu bar. The child's
// buttons and the menu bar are shortcuts of the same top-level window, and Qt gives an Alt-letter
// both claim to the menu bar; this takes the letter first when the keyboard is in the child and
// one of its visible, enabled buttons has it, and presses that button as its own letter would.
// Letters no button of the child has stay with the menu bar.
class ChildMnemonics : public QObject
{
public:
    // Watches sub's key events (they reach it from its focused control); lives as long as sub.
    static void install(QMdiSubWindow* sub);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ChildMnemonics(QMdiSubWindow* sub);
    QAbstractButton* buttonFor(QKeyCombination key) const;

    QMdiSubWindow* m_sub;
    // The button whose letter was taken from the menu bar, pressed on that key's press.
    QPointer<QAbstractButton> m_pending;
    QKeyCombination m_pendingKey;
};
