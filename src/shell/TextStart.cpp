#include "shell/TextStart.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// Watches the widget that owns the keyboard focus for the box (a combo for its line edit).
class TextStartKeeper : public QObject
{
public:
    explicit TextStartKeeper(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A box being destroyed loses the focus too, when it is no longer a line edit.
        if (event->type() == QEvent::FocusOut)
            if (auto* edit = qobject_cast<QLineEdit*>(m_edit))
                edit->setCursorPosition(0);
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* m_edit;
};

} // namespace

void keepTextStartInView(QLineEdit* edit)
{
    QWidget* owner = edit;
    while (owner->focusProxy())
        owner = owner->focusProxy();
    owner->installEventFilter(new TextStartKeeper(edit));
    // A text the program puts in (a combo's pick included) leaves the box unmodified; typing
    // modifies it and keeps its cursor where it is typed.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!edit->isModified())
            edit->setCursorPosition(0);
    });
}
