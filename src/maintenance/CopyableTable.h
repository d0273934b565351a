#pragma once

#include <QTableWidget>

// A read-only table whose cells the user copies with Ctrl+C or the context menu: the selected
// cells, or the whole table with its headers when nothing is selected, as tab-separated lines.
class CopyableTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit CopyableTable(QWidget* parent = nullptr);

    // Replaces headers and rows; a sortable table shows them in the given order until the user
    // clicks a header (numbers then compare as numbers).
    void setContents(const QStringList& headers, const QList<QStringList>& rows);
    void setSortable(bool on) { m_sortable = on; }
    QStringList headers() const;
    QList<QStringList> rows() const;

    // The text a copy puts on the clipboard.
    QString copyText() const;
    void copy() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_sortable = false;
};
