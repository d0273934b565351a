#include "export/PrintTables.h"

#include "data/Value.h"
#include "shell/BusyCursor.h"

#include <QTreeWidget>

PrintBlock listViewTable(const QTreeWidget* list)
{
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c)
        headers << list->headerItem()->text(c);
    QList<QStringList> rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(r)->text(c);
        rows << cells;
    }
    return PrintBlock::table(headers, rows);
}

PrintBlock recordsetTable(const RecordsetPtr& rs)
{
    const BusyCursor busy; // a whole score list is a million rows of texts
    QStringList headers;
    for (int f = 0; f < rs->fieldCount(); ++f)
        headers << rs->field(f).name;
    QList<QStringList> rows;
    for (int r = 0; r < rs->RecordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < rs->fieldCount(); ++f)
            cells << Value::text(rs->valueAt(r, f));
        rows << cells;
    }
    return PrintBlock::table(headers, rows);
}
