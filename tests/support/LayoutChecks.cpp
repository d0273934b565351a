#include "support/LayoutChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace {

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool isControl(const QWidget* w, const QWidget* window)
{
    if (!w->isVisibleTo(window) || w->isWindow())
        return false;
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("qt_")))
        return false;
    return !name.isEmpty() || w->parentWidget() == window;
}

QList<const QWidget*> controls(const QWidget* window)
{
    QList<const QWidget*> out;
    for (const QWidget* w : window->findChildren<const QWidget*>())
        if (isControl(w, window))
            out << w;
    return out;
}

// The outermost control a focus widget belongs to (a combo's line edit belongs to the combo).
const QWidget* owningControl(const QWidget* focus, const QWidget* window)
{
    const QWidget* owner = nullptr;
    for (const QWidget* x = focus; x && x != window; x = x->parentWidget())
        if (isControl(x, window) && !x->objectName().isEmpty())
            owner = x;
    return owner;
}

// Tab-reachable controls, each once, in focus-chain order from the window.
QList<const QWidget*> focusChain(const QWidget* window)
{
    QList<const QWidget*> out;
    const QWidget* w = window->nextInFocusChain();
    for (int guard = 0; w && w != window && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (const QWidget* owner = owningControl(w, window); owner && !out.contains(owner))
            out << owner;
    }
    return out;
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

QList<const QWidget*> sortedForReading(QList<const QWidget*> list, const QWidget* window)
{
    // Top to bottom; a control whose vertical extent overlaps the row's first control by more
    // than half of the smaller height stands on that row, and a row reads left to right.
    std::stable_sort(list.begin(), list.end(),
        [window](const QWidget* a, const QWidget* b) { return inWindow(a, window).top() < inWindow(b, window).top(); });
    QList<const QWidget*> out;
    for (qsizetype first = 0; first < list.size();) {
        const QRect head = inWindow(list[first], window);
        qsizetype end = first + 1;
        for (; end < list.size(); ++end) {
            const QRect r = inWindow(list[end], window);
            const int overlap = std::min(head.bottom(), r.bottom()) - std::max(head.top(), r.top()) + 1;
            if (overlap * 2 <= std::min(head.height(), r.height()))
                break;
        }
        QList<const QWidget*> row = list.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(), [window](const QWidget* a, const QWidget* b) {
            return inWindow(a, window).left() < inWindow(b, window).left();
        });
        out += row;
        first = end;
    }
    return out;
}

QString visibleText(QString text)
{
    // "保存(&S)" shows as "保存(S)" with the S underlined; "&&" is one "&".
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(u'&');
    text.replace(QChar(0x1), u'&');
    return text;
}

} // namespace

QStringList controlsOutsideTheirParent(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : controls(window))
        if (!w->parentWidget()->rect().contains(w->geometry()))
            out << nameOf(w);
    return out;
}

QStringList overlappingControls(const QWidget* window)
{
    const QList<const QWidget*> list = controls(window);
    QStringList out;
    for (qsizetype i = 0; i < list.size(); ++i)
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            const QWidget* a = list[i];
            const QWidget* b = list[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra = inWindow(a, window), rb = inWindow(b, window);
            if (!ra.intersects(rb))
                continue;
            // Alternatives in one place: the one in front covers the other whole, which shows nothing.
            if (a->parentWidget() == b->parentWidget()) {
                const QObjectList& stack = a->parentWidget()->children();
                const bool aInFront = stack.indexOf(a) > stack.indexOf(b);
                if ((aInFront ? ra : rb).contains(aInFront ? rb : ra))
                    continue;
            }
            out << nameOf(a) + u'/' + nameOf(b);
        }
    return out;
}

QStringList cutCaptions(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : controls(window)) {
        QString text;
        QSize room = w->size();
        int besides = 0; // the width the control needs next to its caption
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText)
                continue;
            text = label->buddy() ? visibleText(label->text()) : label->text();
            room = label->contentsRect().size();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            text = visibleText(button->text());
            if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) {
                const QSize whole = w->sizeHint();
                besides = whole.width() - button->fontMetrics().horizontalAdvance(text);
            } else if (qobject_cast<const QPushButton*>(w)) {
                besides = 6; // a little room on either side for the button's frame
            }
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        // The glyphs as drawn: the caption's advance across, its ink top to bottom.
        const QFontMetrics fm(w->font());
        const QSize needed(fm.horizontalAdvance(text) + besides, fm.tightBoundingRect(text).height());
        if (needed.width() > room.width() || needed.height() > room.height())
            out << QStringLiteral("%1 (%2×%3 in %4×%5)")
                       .arg(nameOf(w))
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return out;
}

QStringList labelsWithoutMargin(const QWidget* window, int margin)
{
    QStringList out;
    const QList<const QWidget*> all = controls(window);
    for (const QWidget* w : all) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!label || label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            continue;
        // Where the caption's text is drawn (a centred caption bar's text stands well inside it).
        const QString text = visibleText(label->text());
        const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
            QSize(label->fontMetrics().horizontalAdvance(text), label->fontMetrics().height()), label->contentsRect());
        const QRect r = drawn.translated(inWindow(label, window).topLeft()) & inWindow(label, window);
        QStringList faults;
        if (r.left() < margin || r.right() > window->width() - 1 - margin)
            faults << QStringLiteral("%1 px from the edge").arg(std::min(r.left(), window->width() - 1 - r.right()));
        for (const QWidget* other : all)
            if (other != w && !other->isAncestorOf(w) && !w->isAncestorOf(other)
                && inWindow(other, window).intersects(r))
                faults << QStringLiteral("over %1").arg(nameOf(other));
        if (!faults.isEmpty())
            out << QStringLiteral("%1 at %2..%3 (%4)")
                       .arg(nameOf(w))
                       .arg(r.left())
                       .arg(r.right())
                       .arg(faults.join(u", "));
    }
    return out;
}

QStringList tabOrder(const QWidget* window)
{
    QList<const QWidget*> chain = focusChain(window);
    const QList<const QWidget*> reading = sortedForReading(chain, window);
    if (!reading.isEmpty())
        std::rotate(chain.begin(), chain.begin() + chain.indexOf(reading.first()), chain.end());
    QStringList out;
    for (const QWidget* w : chain)
        out << nameOf(w);
    return out;
}

QStringList readingOrder(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : sortedForReading(focusChain(window), window))
        out << nameOf(w);
    return out;
}

QStringList cutColumns(const QAbstractItemView* view)
{
    const auto* table = qobject_cast<const QTableView*>(view);
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!header)
        return { QStringLiteral("(no columns)") };
    const QStyle* style = view->style();
    // An item's text is laid out inside a focus frame's margin and a pixel on either side; a
    // heading inside the header margin; a grid's cell loses a pixel to its grid line.
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1)
        + (table && table->showGrid() ? 1 : 0);
    const int headingMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics cellFont(view->font());
    const QFontMetrics headingFont(header->font());
    const QAbstractItemModel* model = view->model();
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        const int width = header->sectionSize(c);
        int widest = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            widest = std::max(widest, cellFont.horizontalAdvance(model->index(r, c).data().toString()));
        const int headingWidth = headingFont.horizontalAdvance(heading);
        if (widest + cellMargins > width || headingWidth + headingMargins > width)
            out << QStringLiteral("%1 (%2 px for cells of %3 px and a heading of %4 px)")
                       .arg(heading)
                       .arg(width)
                       .arg(widest)
                       .arg(headingWidth);
    }
    return out;
}
