#pragma once

#include <QDialog>

class CopyableTable;
class QLabel;
class QPushButton;

// 班级记录: one student's classes over time, read-only, in the order the class history reads them
// (班级, 从, 到, 原因, 日期, 来源), to copy, preview or put into a PDF. An administrator may take back
// the last row where it is a 调班.
class ClassHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    // The student of 学生信息.ID.
    explicit ClassHistoryWindow(qint64 studentId, QWidget* parent = nullptr);

    // Whether a 调班 was taken back while the window was open (the caller reads the student again).
    bool changedClass() const { return m_changed; }

public slots:
    // Reads the student and their rows again.
    void refresh();
    void takeBackLastTransfer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 m_studentId;
    QString m_number;
    qint64 m_lastTransfer = 0; // the last row's ID where it is a 调班
    QLabel* lblStudent;
    CopyableTable* m_table;
    QPushButton* cmdTakeBack;
    QPushButton* cmdPreview;
    QPushButton* cmdPdf;
    QPushButton* cmdClose;
    bool m_changed = false;
};

// Shows the window for the student modally; true when a 调班 was taken back.
bool showClassHistory(QWidget* parent, qint64 studentId);
