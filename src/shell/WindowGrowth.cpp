#include "shell/WindowGrowth.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cmath>

namespace {

class GrowthFilter : public QObject
{
public:
    GrowthFilter(QWidget* window, const QList<Growth>& controls)
        : QObject(window)
        , m_window(window)
        , m_designed(window->size())
    {
        for (const Growth& g : controls)
            m_controls.append({ g, g.control->geometry(), g.control });
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    struct Follower
    {
        Growth growth;
        QRect designed;
        QPointer<QWidget> control;
    };

    void follow()
    {
        const int dx = std::max(0, m_window->width() - m_designed.width());
        const int dy = std::max(0, m_window->height() - m_designed.height());
        const auto part = [](int extra, double share) { return int(std::lround(extra * share)); };
        for (const Follower& f : m_controls) {
            if (!f.control)
                continue;
            const Growth& g = f.growth;
            f.control->setGeometry(f.designed.x() + part(dx, g.moveX), f.designed.y() + part(dy, g.moveY),
                f.designed.width() + part(dx, g.growX), f.designed.height() + part(dy, g.growY));
        }
    }

    QWidget* m_window;
    QSize m_designed;
    QList<Follower> m_controls;
};

} // namespace

void letWindowGrow(QWidget* window, const QList<Growth>& controls)
{
    const QSize designed = window->size();
    window->setMinimumSize(designed);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    new GrowthFilter(window, controls);
}
