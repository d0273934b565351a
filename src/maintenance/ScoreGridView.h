#pragma once

#include <QTableView>

class ScoreGridModel;

// The entry grid as a spreadsheet: typing replaces the cell wherever it was reached from, F2 and
// a double-click edit it, Enter moves down, Tab/Shift+Tab right/left, an arrow leaves a typed-over
// cell, Delete clears the selection, Ctrl+D fills it down from its first
// row, Ctrl+C copies and Ctrl+V pastes tab-separated blocks, Ctrl+Z/Ctrl+Shift+Z undo and redo.
class ScoreGridView : public QTableView
{
    Q_OBJECT
public:
    explicit ScoreGridView(QWidget* parent = nullptr);

    void setGridModel(ScoreGridModel* model);
    ScoreGridModel* gridModel() const { return m_model; }

    void copySelection();
    // Pastes the clipboard's block at the current cell (a single value fills the selection).
    // A block that does not fit is refused with a message.
    void paste();
    void clearSelection();
    void fillDown();

signals:
    // A key that would type into a cell that cannot be edited (a 总评, two stored rows).
    void typingRefused(const QModelIndex& cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QRect selectedBlock() const; // the bounding rectangle of the selection (columns x, rows y)
    void moveTo(int row, int column);

    ScoreGridModel* m_model = nullptr;
};
