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
        setObjectName(QStringLiteral("windowGrowth"));
        for (const Growth& g : controls)
            m_controls.append({ g, g.control->geometry(), g.control });
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == m_window || (m_surface && watched == m_surface)) && event->type() == QEvent::Resize)
            follow();
        return false;
    }

    void followSurface(QWidget* surface)
    {
        m_surface = surface;
        surface->installEventFilter(this);
        follow();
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
        const QWidget* surface = m_surface ? m_surface.data() : m_window;
        const int dx = std::max(0, surface->width() - m_designed.width());
        const int dy = std::max(0, surface->height() - m_designed.height());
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
    QPointer<QWidget> m_surface; // where the controls are when the window scrolls them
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

void growWithSurface(QWidget* window, QWidget* surface)
{
    if (auto* growth = window->findChild<QObject*>(QStringLiteral("windowGrowth"), Qt::FindDirectChildrenOnly))
        static_cast<GrowthFilter*>(growth)->followSurface(surface);
}
