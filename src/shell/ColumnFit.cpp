#include "shell/ColumnFit.h"

#include "shell/Twips.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

void fitColumnsToContents(QAbstractItemView* view, QHeaderView* header, const std::function<int(int)>& designedWidth)
{
    const int limit = tw(kMaxFittedColumnTwips);
    for (int c = 0; c < header->count(); ++c) {
        const int designed = designedWidth(c);
        const int needed = std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        header->resizeSection(c, std::clamp(needed, designed, std::max(designed, limit)));
    }
}

bool ElidedTextToolTips::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), text, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
