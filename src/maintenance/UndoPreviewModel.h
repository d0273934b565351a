#pragma once

#include "data/ScoreUndo.h"

#include <QAbstractTableModel>
#include <QSet>

// The scores an undo of a batch would put back, one row each: what is stored now and what the
// score will be after the undo. A conflict (changed again since the batch) carries a checkbox,
// unticked: ticking it puts that score back too.
class UndoPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Name, Subject, Term, Exam, Now, After, Conflict, ColumnCount };

    explicit UndoPreviewModel(QObject* parent = nullptr);

    // Shows another plan; nothing is ticked.
    void setPlan(const ScoreUndoPlan& plan);
    const ScoreUndoPlan& plan() const { return m_plan; }
    // The indexes of the conflicts ticked.
    const QSet<int>& ticked() const { return m_ticked; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    bool tickable(int row) const;

    ScoreUndoPlan m_plan;
    QSet<int> m_ticked;
};
