#pragma once

class QTableWidget;

// Moves the table's current row one place up (step -1) or down (1), its cells with it, and keeps it
// current; nothing at either end.
void moveCurrentTableRow(QTableWidget* table, int step);
