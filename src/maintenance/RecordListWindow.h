#pragma once

#include "data/Recordset.h"

#include <QWidget>

class DataGrid;
class GridRowsLoader;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
struct RecordKind;

// The list window of one record kind: every row of its table in a grid, a one-field filter,
// a sort by column heading, refresh, export, and a double-click that opens the row in the
// kind's edit window. It never writes to the database itself. The students' and the scores' lists
// show the students still at the school until "含已毕业/离校" is ticked.
class RecordListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordListWindow(const RecordKind& kind, QWidget* parent = nullptr);
    ~RecordListWindow() override;

    // True while the rows past the first screen are still being read.
    bool isLoading() const;
    // Waits for the rest of the rows (with the busy cursor) and shows them.
    void waitForLoad();

    const RecordKind& kind() const { return m_kind; }
    RecordsetPtr recordset() const;
    QString sortDirection() const { return m_sortDirection; }
    // The text of the selected row's cell in the column with that caption; empty without a selected row.
    QString selectedText(const QString& columnCaption) const;

public slots:
    // (Re)opens the kind's query and shows it; filter and sort are dropped.
    void DataRefresh();
    void filterRows();
    void reloadRows();
    void exportWorkbook();
    // The rows the grid shows (filter and sort) in the print preview, to print or save as PDF.
    void previewPrintout();
    void closeWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pickFieldOfCurrentCell();
    void openSelectedRecord();
    // The student list's right-click menu at a point of the grid.
    void showStudentMenu(const QPoint& at);
    // 调班 of the selected row's student (the student list).
    void transferSelectedStudent();
    // The class history of the selected row's student.
    void showSelectedStudentHistory();
    void sortByColumn(int column);
    void toggleSort();
    void sortAscending();
    void sortDescending();
    void applyFilter(const QString& expression);

    const RecordKind& m_kind;
    QLabel* m_fieldLabel;
    QLineEdit* m_filterValue;
    QPushButton* cmdBack;
    QPushButton* cmdClose;
    QComboBox* m_filterField;
    DataGrid* m_grid;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdFilter;
    QList<QPushButton*> m_commands; // the kind's own, on a row under the tool row
    QCheckBox* m_withLeavers = nullptr; // "含已毕业/离校", on that row, for the kinds that offer it
    QAction* m_transfer = nullptr; // the student list's 调班, for an administrator

    GridRowsLoader* m_rows; // the list's rows: the first screen, the rest read meanwhile
    QString strSql;
    QString m_sortDirection;
    bool m_shown = false;
};
