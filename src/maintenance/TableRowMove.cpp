#include "maintenance/TableRowMove.h"

#include <QTableWidget>

void moveCurrentTableRow(QTableWidget* table, int step)
{
    const int row = table->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= table->rowCount())
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->takeItem(row, column);
        table->setItem(row, column, table->takeItem(to, column));
        table->setItem(to, column, item);
    }
    table->setCurrentCell(to, table->currentColumn());
}
