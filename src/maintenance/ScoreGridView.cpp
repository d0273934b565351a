#include "maintenance/ScoreGridView.h"

#include "maintenance/ClipboardTable.h"
#include "maintenance/ScoreGridModel.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Enter in a cell's editor stores the text at once and ends the edit; the view then moves down.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// Set on a cell's editor that was opened by typing over the cell (not by F2 or a double-click).
constexpr char kTypedOver[] = "scorebookTypedOver";

} // namespace

ScoreGridView::ScoreGridView(QWidget* parent)
    : QTableView(parent)
{
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void ScoreGridView::setGridModel(ScoreGridModel* model)
{
    m_model = model;
    setModel(model);
}

QRect ScoreGridView::selectedBlock() const
{
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        const QModelIndex c = currentIndex();
        return c.isValid() ? QRect(c.column(), c.row(), 1, 1) : QRect();
    }
    QRect block;
    for (const QModelIndex& i : cells)
        block |= QRect(i.column(), i.row(), 1, 1);
    return block;
}

void ScoreGridView::moveTo(int row, int column)
{
    if (!m_model || row < 0 || column < 0 || row >= m_model->rowCount() || column >= m_model->columnCount())
        return;
    const QModelIndex target = m_model->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

void ScoreGridView::copySelection()
{
    const QRect b = selectedBlock();
    if (!m_model || b.isEmpty())
        return;
    QList<QStringList> rows;
    for (int r = b.top(); r <= b.bottom(); ++r) {
        QStringList cells;
        for (int c = b.left(); c <= b.right(); ++c)
            cells << m_model->text(r, c);
        rows << cells;
    }
    QApplication::clipboard()->setText(clipboardTableText(rows));
}

void ScoreGridView::paste()
{
    const QModelIndex at = currentIndex();
    if (!m_model || !at.isValid())
        return;
    const QList<QStringList> block = parseClipboardTable(QApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    QList<CellEdit> edits;
    const QRect selection = selectedBlock();
    if (block.size() == 1 && block.first().size() == 1) {
        // One value into a selection of several cells fills them all, as spreadsheets do.
        for (int r = selection.top(); r <= selection.bottom(); ++r)
            for (int c = selection.left(); c <= selection.right(); ++c)
                edits.append({ r, c, block.first().first().trimmed() });
    } else {
        const int top = selection.top(), left = selection.left();
        const int fitRows = m_model->rowCount() - top, fitColumns = m_model->columnCount() - left;
        const int width = int(block.first().size());
        if (block.size() > fitRows || width > fitColumns) {
            ShowMsg(QStringLiteral("粘贴的内容有 %1 行 %2 列，从当前格子起只放得下 %3 行 %4 列。没有粘贴。")
                        .arg(block.size())
                        .arg(width)
                        .arg(fitRows)
                        .arg(fitColumns),
                MsgStyle::Information);
            return;
        }
        for (int r = 0; r < block.size(); ++r)
            for (int c = 0; c < width; ++c)
                edits.append({ top + r, left + c, block[r][c].trimmed() });
        selectionModel()->select(
            QItemSelection(m_model->index(top, left), m_model->index(top + int(block.size()) - 1, left + width - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    m_model->edit(edits, QStringLiteral("粘贴"));
}

void ScoreGridView::clearSelection()
{
    const QRect b = selectedBlock();
    if (!m_model || b.isEmpty())
        return;
    QList<CellEdit> edits;
    for (int r = b.top(); r <= b.bottom(); ++r)
        for (int c = b.left(); c <= b.right(); ++c)
            edits.append({ r, c, QString() });
    m_model->edit(edits, QStringLiteral("清除"));
}

void ScoreGridView::fillDown()
{
    const QRect b = selectedBlock();
    if (!m_model || b.isEmpty())
        return;
    // A selection of one row takes the row above it, as spreadsheets do.
    const int source = b.height() == 1 ? b.top() - 1 : b.top();
    if (source < 0)
        return;
    QList<CellEdit> edits;
    for (int r = source + 1; r <= b.bottom(); ++r)
        for (int c = b.left(); c <= b.right(); ++c)
            edits.append({ r, c, m_model->text(source, c) });
    m_model->edit(edits, QStringLiteral("向下填充"));
}

void ScoreGridView::keyPressEvent(QKeyEvent* event)
{
    if (!m_model) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QModelIndex at = currentIndex();
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        m_model->undoStack()->undo();
    } else if (event->matches(QKeySequence::Redo)
        || event->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        m_model->undoStack()->redo();
    } else if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_D)) {
        fillDown();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clearSelection();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && at.isValid()) {
        moveTo(at.row() + 1, at.column());
    } else if (at.isValid() && at.column() >= ScoreGridModel::kFirstScoreColumn
        && !m_model->isEditable(at.row(), at.column()) && !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit typingRefused(at);
    } else {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ScoreGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // F2 and a double-click go on with the cell's text, the cursor at its end; a typed key
    // replaces it (the editor opens with its text selected) and an arrow then leaves the cell.
    auto* line = qobject_cast<QLineEdit*>(indexWidget(index));
    if (!line)
        return true;
    const bool inPlace = trigger == EditKeyPressed || trigger == DoubleClicked;
    line->setProperty(kTypedOver, !inPlace);
    if (inPlace)
        line->end(false);
    line->installEventFilter(this);
    return true;
}

bool ScoreGridView::eventFilter(QObject* object, QEvent* event)
{
    auto* line = qobject_cast<QLineEdit*>(object);
    if (!line || event->type() != QEvent::KeyPress || !line->property(kTypedOver).toBool())
        return QTableView::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return QTableView::eventFilter(object, event);
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up
        && key->key() != Qt::Key_Down)
        return QTableView::eventFilter(object, event);
    // Typed over, a cell is left by the arrows as in a spreadsheet: the text is kept and the
    // neighbour becomes the current cell.
    const QModelIndex at = currentIndex();
    commitData(line);
    QTableView::closeEditor(line, QAbstractItemDelegate::NoHint);
    const int dr = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
    const int dc = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    moveTo(at.row() + dr, at.column() + dc);
    return true;
}

void ScoreGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex at = currentIndex();
    // Only the delegate closes the current cell's own editor; when the current cell has moved
    // on already (an arrow out of an F2 edit), the base class commits and nothing more moves.
    const bool own = at.isValid() && indexWidget(at) == editor;
    if (own && hint == QAbstractItemDelegate::SubmitModelCache) { // Enter: on to the cell below
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveTo(at.row() + 1, at.column());
        return;
    }
    if (own && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)) {
        // Tab and Shift+Tab move on without opening the next cell, so typing there replaces it.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex next
            = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid())
            moveTo(next.row(), next.column());
        return;
    }
    QTableView::closeEditor(editor, hint);
}
