#pragma once

#include <QAbstractTableModel>

class ImportPlan;

// The rows of an import plan as a table: line, what happens, the row's key (a score's with
// its exam), old and new value (a mark as its word), reason; for teaching assignments line, what
// happens (已有 for one stored already), teacher, class, subject, term and reason.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPlan(const ImportPlan* plan);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString statusText(int status);

private:
    const ImportPlan* m_plan = nullptr;
};
