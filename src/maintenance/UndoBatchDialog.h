#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;
class UndoPreviewModel;
struct ScoreUndoPlan;

// The preview of a batch's undo: each score it puts back, the conflicts to tick, a reason. 撤销
// writes the undo in one transaction; a refusal (a lock, a change since the preview) is shown and
// nothing is written, and the dialog stays open.
class UndoBatchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UndoBatchDialog(const ScoreUndoPlan& plan, QWidget* parent = nullptr);

    UndoPreviewModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }

    // Writes the undo and closes; a refusal is shown and the dialog stays open with the plan read again
    // where scores changed meanwhile.
    void undo();

private:
    void showPlan();

    UndoPreviewModel* m_model;
    QTableView* m_table;
    QLabel* m_batch;
    QLabel* m_undone;
    QLabel* m_conflicts;
    QLineEdit* m_reason;
};

// Previews the undo of a batch and writes it when the user presses 撤销; true when it was written.
// A batch already undone is said so first and previewed only when the user asks for it again.
bool undoBatchWithPreview(QWidget* parent, qint64 batch);
