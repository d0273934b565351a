#pragma once

#include "data/AccountScope.h"
#include "maintenance/ScoreCellCheck.h"
#include "maintenance/ScoreGridData.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QUndoStack>

#include <functional>

// A change of one score cell's text, as an edit, a paste or a fill makes it.
struct CellEdit
{
    int row, column;
    QString text;
};

// The entry grid's cells: columns 学号 and 姓名, then one per subject, then where the term has
// weights one read-only 总评 column per subject; one row per student. Each score cell starts as the
// stored score or mark (blank where none is stored) and is checked as it changes; a typed mark
// keeps its whole word. A cell with two stored rows is a conflict and cannot be edited. Every change
// goes through the undo stack, one step per edit, paste or fill. Cells show their score, its level
// or both (shown()); they are edited as typed. A subject whose class and exam are 已锁定 is grey and
// read-only, one 已提交 read-only for anyone but an administrator; its header names the state.
class ScoreGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kFirstScoreColumn = 2;

    explicit ScoreGridModel(QObject* parent = nullptr);

    void setContent(ScoreGridContent content);
    // New full marks: the cells are checked again, texts and undo steps stay.
    void setFullMarks(const FullMarks& marks);
    const ScoreGridContent& content() const { return m_content; }
    // The 总评 read again (after a save or new weights): the typed cells and undo steps stay.
    void setOverall(const GridOverall& overall);
    // What the one who edits may change: a subject outside it, or submitted for anyone but an
    // administrator, cannot be edited. Set before setContent().
    void setScope(const AccountScope& scope) { m_scope = scope; }
    const AccountScope& scope() const { return m_scope; }
    void setShown(ScoreShown shown);
    ScoreShown shown() const { return m_shown; }
    QUndoStack* undoStack() { return &m_undo; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool isScoreCell(int row, int column) const;
    bool isOverallCell(int row, int column) const;
    // The first column after the score columns (the first 总评 column where they are shown).
    int scoreColumnEnd() const { return kFirstScoreColumn + int(m_content.subjects.size()); }
    bool isEditable(int row, int column) const;
    // The state of entry of a score column's subject for the class and exam, and whether it keeps
    // the actor from editing; closedNote says why ("" where it does not).
    EntryState state(int column) const;
    bool isClosed(int column) const;
    QString closedNote(int column) const;
    // A cell's text as typed (a 总评 as its number or mark), as copied and edited.
    QString text(int row, int column) const;
    // A cell as shown: a score or a 总评 as number, level or both.
    QString shownText(int row, int column) const;
    // The rows stored for a cell when the grid was loaded.
    QList<StoredScore> loaded(int row, int column) const;
    // The subject of a score or 总评 column.
    QString subject(int column) const;
    double fullMark(int column) const;
    ScoreCellCheck check(int row, int column) const;
    bool isChanged(int row, int column) const;

    // Changes the texts of editable cells as one undo step named label; unchanged cells are
    // left out; nothing is pushed when no cell changes.
    void edit(const QList<CellEdit>& edits, const QString& label);
    // Sets texts without an undo step (the undo commands use it).
    void applyTexts(const QList<CellEdit>& edits);

    // A cell someone else changed since the grid was loaded: marked with the value found now.
    void markChangedElsewhere(int row, int column, const QList<StoredScore>& now);

    int changedCount() const;
    int notNumberCount() const;
    int outOfRangeCount() const;
    // The changed cells whose number lies outside 0 to the full mark (x column, y row), in row order.
    QList<QPoint> changedOutOfRange() const;

signals:
    void cellsChanged();

private:
    int slot(int row, int column) const { return row * int(m_content.subjects.size()) + column - kFirstScoreColumn; }
    QString conflictNote(int row, int column) const;
    int countCells(const std::function<bool(int, int)>& counts) const;

    ScoreGridContent m_content;
    QVector<QString> m_texts;
    QHash<int, QString> m_changedElsewhere; // slot -> note
    QUndoStack m_undo;
    ScoreShown m_shown = ScoreShown::Score;
    AccountScope m_scope;
    QVector<EntryState> m_columnStates; // per subject, as read with the content
};
