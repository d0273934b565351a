#include "analysis/ReportListView.h"

#include "shell/ColumnFit.h"
#include "shell/Twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Draws the cell borders of a report view with grid lines.
class GridLineDelegate : public ElidedTextToolTips
{
public:
    GridLineDelegate(ReportListView* list)
        : ElidedTextToolTips(list)
        , m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ElidedTextToolTips::paint(painter, option, index);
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
    // Columns follow what they hold once a filling is done (the callers fill cell by cell).
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::columnsInserted })
        connect(model(), signal, this, &ReportListView::scheduleFit);
    connect(model(), &QAbstractItemModel::dataChanged, this, &ReportListView::scheduleFit);
    connect(model(), &QAbstractItemModel::headerDataChanged, this, &ReportListView::scheduleFit);
}

void ReportListView::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, &ReportListView::fitColumns);
}

void ReportListView::fitColumns()
{
    m_fitPending = false;
    fitColumnsToContents(this, header(), [this](int c) { return tw(m_designedWidths.value(c, 0)); });
}

void ReportListView::setReportView() { setEditTriggers(QAbstractItemView::NoEditTriggers); }

void ReportListView::clearColumns()
{
    setColumnCount(0);
    m_designedWidths.clear();
}

int ReportListView::addColumn(const QString& caption, int widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    setColumnWidth(column, tw(widthTwips));
    m_designedWidths.resize(column + 1);
    m_designedWidths[column] = widthTwips;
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
    const int key = m_sortKey;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(topLevelItemCount());
    while (topLevelItemCount() > 0)
        rows << takeTopLevelItem(0);
    // A column of numbers (empty cells aside) sorts by value, empty cells lowest; any other by text.
    bool numbers = true;
    for (const QTreeWidgetItem* row : std::as_const(rows)) {
        const QString text = row->text(key);
        bool ok = text.isEmpty();
        if (!ok)
            text.toDouble(&ok);
        if (!ok) {
            numbers = false;
            break;
        }
    }
    auto less = [key, numbers](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const QString x = a->text(key), y = b->text(key);
        if (!numbers)
            return x < y;
        if (x.isEmpty() || y.isEmpty())
            return x.isEmpty() && !y.isEmpty();
        return x.toDouble() < y.toDouble();
    };
    if (m_sortOrder == Descending)
        std::stable_sort(rows.begin(), rows.end(), [&less](auto* a, auto* b) { return less(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), less);
    addTopLevelItems(rows);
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
