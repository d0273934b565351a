#pragma once

#include <QDialog>

class QTableWidget;

// The full mark of every subject of 科目信息 and the school's order of the subjects, edited in one
// small table (上移 and 下移 move the current subject) and stored together.
class FullMarksDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FullMarksDialog(QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

    // Stores the marks and the order as shown (refusing texts that are no positive number), in one
    // transaction, and closes.
    void save();
    // Moves the current subject one row up (-1) or down (1).
    void moveCurrentRow(int step);

private:
    void load();

    QTableWidget* m_table;
};
