#pragma once

#include <QTableWidget>

// A read-only table whose cells the user copies with Ctrl+C or the context menu: the selected
// cells, or the whole table with its headers when nothing is selected, as tab-separated lines.
class CopyableTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit CopyableTable(QWidget* parent = nullptr);

    void setContents(const QStringList& headers, const QList<QStringList>& rows);
    QStringList headers() const;
    QList<QStringList> rows() const;

    // The text a copy puts on the clipboard.
    QString copyText() const;
    void copy() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
