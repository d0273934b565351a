#pragma once

#include <QTreeWidget>

// A list view in report view: column headers with captions and designed widths in twips, rows
// of cell texts the user cannot edit, and a sort the caller steers. In sorted mode the rows are
// ordered by the sort column: by value when its cells are all numbers ("59" before "100"), else
// as text; switching sorted mode on sorts at once, a new key or order while it is on re-sorts,
// switching it off leaves the rows where they are. Once filled, columns widen from their
// designed width to fit header and cells (fitColumnsToContents).
class ReportListView : public QTreeWidget
{
    Q_OBJECT
    Q_PROPERTY(int SortKey READ SortKey WRITE setSortKey)
    Q_PROPERTY(int SortOrder READ SortOrder WRITE setSortOrder)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(bool FullRowSelect READ FullRowSelect WRITE setFullRowSelect)
    Q_PROPERTY(bool GridLines READ GridLines WRITE setGridLines)
public:
    enum { Ascending = 0, Descending = 1 };

    explicit ReportListView(QWidget* parent = nullptr);

    // Report view with manual label editing: the cells cannot be edited.
    void setReportView();

    void clearColumns();
    int addColumn(const QString& caption, int widthTwips);
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString& caption);

    void clearRows();
    QTreeWidgetItem* addRow(const QString& itemText);

    int SortKey() const { return m_sortKey; }
    void setSortKey(int column);
    int SortOrder() const { return m_sortOrder; }
    void setSortOrder(int order);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    // Puts the rows back in order after a refill while sorted mode is on.
    void keepSorted();

    bool FullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool GridLines() const { return m_gridLines; }
    void setGridLines(bool on);

    // Fits the columns to their contents now (it happens by itself after each filling).
    void fitColumns();

signals:
    // A click on a column header, with its position counted from 0.
    void ColumnClick(int column);

private:
    void scheduleFit();

    QList<int> m_designedWidths; // twips, per column
    bool m_fitPending = false;
    int m_sortKey = 0;
    int m_sortOrder = Ascending;
    bool m_sorted = false;
    bool m_fullRowSelect = false;
    bool m_gridLines = false;
};
