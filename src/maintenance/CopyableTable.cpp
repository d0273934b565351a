#include "maintenance/CopyableTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// A cell that sorts numbers by value ("9" before "10") and other texts as text.
class TableItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        bool a = false;
        bool b = false;
        const double x = text().toDouble(&a);
        const double y = other.text().toDouble(&b);
        return a && b ? x < y : text() < other.text();
    }
};

} // namespace

CopyableTable::CopyableTable(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6); // compact rows, as in the lists
    horizontalHeader()->setStretchLastSection(true);
    auto* copyAction = new QAction(QStringLiteral("复制(&C)"), this);
    connect(copyAction, &QAction::triggered, this, &CopyableTable::copy);
    addAction(copyAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CopyableTable::setContents(const QStringList& headers, const QList<QStringList>& rows)
{
    setSortingEnabled(false);
    clear();
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
            setItem(r, c, new TableItem(rows[r][c]));
    resizeColumnsToContents();
    if (m_sortable) {
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // the given order first
        setSortingEnabled(true);
    }
}

QStringList CopyableTable::headers() const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << (horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString());
    return out;
}

QList<QStringList> CopyableTable::rows() const
{
    QList<QStringList> out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << (item(r, c) ? item(r, c)->text() : QString());
        out << cells;
    }
    return out;
}

QString CopyableTable::copyText() const
{
    QStringList lines;
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty()) {
        lines << headers().join(u'\t');
        for (const QStringList& cells : rows())
            lines << cells.join(u'\t');
        return lines.join(u'\n');
    }
    int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
    for (const QModelIndex& i : selected) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            const bool in = selectionModel()->isSelected(model()->index(r, c));
            cells << (in && item(r, c) ? item(r, c)->text() : QString());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

void CopyableTable::copy() const { QApplication::clipboard()->setText(copyText()); }

void CopyableTable::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
