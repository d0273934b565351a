#pragma once

#include "data/Recordset.h"

#include <QFrame>

class QLabel;
class QTableView;
class RecordsetModel;

// The data grid: a caption bar over a read-only table of a result set's current view.
// Columns follow the fields in order, headed by their names.
class DataGrid : public QFrame
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    void setRecordset(RecordsetPtr rs);
    // The same, the columns keeping their widths (the rows shown so far are the new ones' first),
    // and the rows beyond added in steps (RecordsetModel::growInto); grown() once all are shown.
    void replaceRecordset(RecordsetPtr rs);
    bool isGrowing() const;
    void finishGrowing();
    RecordsetPtr recordset() const;

    QTableView* view() const { return m_view; }

    // The current cell: row -1 when there is no current row, column -1 when none is current.
    int currentRow() const;
    int currentColumn() const;
    int columnCount() const;
    QString columnCaption(int column) const;
    // The text of the current row's cell in the column with that caption; empty when there is none.
    QString currentText(const QString& columnCaption) const;

signals:
    void Click();
    // A double-click on a cell, or Enter or F2 on the current one.
    void DblClick();
    void HeadClick(int column);
    void RowColChange();
    void grown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caption;
    QTableView* m_view;
    RecordsetModel* m_model;
};
