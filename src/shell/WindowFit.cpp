#include "shell/WindowFit.h"

#include "shell/WindowGrowth.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

class AvailableAreaFit : public QObject
{
public:
    explicit AvailableAreaFit(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    // The window frame the window manager adds; before the window was first mapped it is not known
    // yet, and a title bar with a thin border is assumed.
    QSize frameSize() const
    {
        const QSize known = m_window->frameGeometry().size() - m_window->size();
        if (!known.isEmpty())
            return known;
        constexpr int kBorder = 4;
        const int title = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window);
        return QSize(2 * kBorder, title + 2 * kBorder);
    }

    void fit()
    {
        QScreen* screen = m_window->screen();
        if (!screen)
            return;
        if (!m_designed.isValid())
            m_designed = m_window->size();
        const QRect area = screen->availableGeometry();
        const QSize frame = frameSize();
        const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
        const bool tooWide = m_designed.width() > room.width();
        const bool tooHigh = m_designed.height() > room.height();
        const bool first = !m_surface;
        if (first && !tooWide && !tooHigh)
            return;
        if (first)
            scrollControls(tooWide, tooHigh);

        // Room for the scroll bar that the other direction's shortage brings.
        const int bar = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_window);
        const QSize wanted = m_designed + QSize(tooHigh ? bar : 0, tooWide ? bar : 0);
        if (first) {
            m_window->setMinimumSize(QSize(std::min(4 * bar, room.width()), std::min(4 * bar, room.height())));
            if (m_window->maximumSize() == m_designed) // a window that keeps its designed size
                m_window->setMaximumSize(wanted);
            m_window->resize(wanted.boundedTo(room));
        } else {
            m_window->resize(m_window->size().boundedTo(room));
        }

        // Inside the area: centred on the window it belongs to when it first shrinks, later only moved in.
        const QSize outer = m_window->size() + frame;
        QPoint at = m_window->pos();
        if (first) {
            const QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
            const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
            at = centre - QPoint(outer.width() / 2, outer.height() / 2);
        }
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        m_window->move(at);
    }

    // The controls move, with their places, their order and the focus chain unchanged, onto a surface
    // of at least the designed size that the scroll area enlarges with the window.
    void scrollControls(bool tooWide, bool tooHigh)
    {
        const QObjectList children = m_window->children();
        auto* scroll = new QScrollArea(m_window);
        scroll->setObjectName(QStringLiteral("designedArea"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        m_surface = new QWidget;
        m_surface->setObjectName(QStringLiteral("designedSurface"));
        // At a fractional scale the window's size in screen pixels is rounded and may come out a pixel
        // short: across a direction that fits, the surface gives up that pixel (it holds no control)
        // rather than scroll for it.
        const qreal scale = m_window->devicePixelRatioF();
        const int rounding = std::ceil(scale) > scale ? 1 : 0;
        m_surface->setMinimumSize(m_designed - QSize(tooWide ? 0 : rounding, tooHigh ? 0 : rounding));
        scroll->setWidget(m_surface);
        for (QObject* child : children) {
            auto* control = qobject_cast<QWidget*>(child);
            if (!control || control->isWindow())
                continue;
            const QRect place = control->geometry();
            control->setParent(m_surface);
            control->setGeometry(place);
        }
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        scroll->show();
        growWithSurface(m_window, m_surface);
    }

    QWidget* m_window;
    QSize m_designed;
    QPointer<QWidget> m_surface;
};

} // namespace

void fitWithinAvailableArea(QWidget* window) { new AvailableAreaFit(window); }
