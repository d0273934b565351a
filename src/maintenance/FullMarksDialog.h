#pragma once

#include <QDialog>

class QTableWidget;

// The full mark of every subject of 科目信息, edited in one small table and stored together.
class FullMarksDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FullMarksDialog(QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

    // Stores the marks as shown (refusing texts that are no positive number) and closes.
    void save();

private:
    void load();

    QTableWidget* m_table;
};
