#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QHeaderView;

// The widest a column grows to show its contents (twips); wider texts are cut, their cell
// showing the whole text as a tooltip (ElidedTextToolTips).
constexpr int kMaxFittedColumnTwips = 4500;

// Sets every column of the view to what its header and cells need, as the font measures them,
// never narrower than its designed width (designedWidth(column), pixels) nor wider than the
// limit above unless designed so.
void fitColumnsToContents(QAbstractItemView* view, QHeaderView* header, const std::function<int(int)>& designedWidth);

// An item delegate that shows a cell's whole text as its tooltip when the column cuts it.
class ElidedTextToolTips : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
};
