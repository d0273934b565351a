#include "analysis/ReportListView.h"

#include "shell/Twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the cell borders of a report view with grid lines.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    GridLineDelegate(ReportListView* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_list->GridLines())
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    ReportListView* m_list;
};

} // namespace

ReportListView::ReportListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new GridLineDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setReportView();
    clearColumns();
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false); // the callers mark the sorted column in its caption
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &ReportListView::ColumnClick);
}

void ReportListView::setReportView() { setEditTriggers(QAbstractItemView::NoEditTriggers); }

void ReportListView::clearColumns() { setColumnCount(0); }

int ReportListView::addColumn(const QString& caption, int widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    setColumnWidth(column, tw(widthTwips));
    return column;
}

QString ReportListView::columnCaption(int column) const { return headerItem()->text(column); }

void ReportListView::setColumnCaption(int column, const QString& caption) { headerItem()->setText(column, caption); }

void ReportListView::clearRows() { clear(); }

QTreeWidgetItem* ReportListView::addRow(const QString& itemText)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, itemText);
    return item;
}

void ReportListView::setSortKey(int column)
{
    m_sortKey = column;
    keepSorted();
}

void ReportListView::setSortOrder(int order)
{
    m_sortOrder = order;
    keepSorted();
}

void ReportListView::setSorted(bool sorted)
{
    m_sorted = sorted;
    keepSorted();
}

void ReportListView::keepSorted()
{
    if (!m_sorted || m_sortKey < 0 || m_sortKey >= columnCount())
        return;
    // The items hold plain texts, so the tree widget compares them as text.
    sortItems(m_sortKey, m_sortOrder == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ReportListView::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setAllColumnsShowFocus(on);
}

void ReportListView::setGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}
