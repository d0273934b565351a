#pragma once

#include "data/YearEnd.h"

#include <QAbstractTableModel>

// Every student's move of a year-end's preview: 学号, 姓名, 原班级, 新班级 (the class left for 转出
// and 毕业), 变动. Read-only; ten thousand rows cost no item each.
class YearEndPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setMoves(QList<StudentMove> moves);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<StudentMove> m_moves;
};
