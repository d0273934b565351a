#pragma once

#include "data/Recordset.h"
#include "export/PrintDocument.h"

class QTreeWidget;

// The tables of the windows as printed tables: the same captions and cell texts the spreadsheet
// export writes, in display order.
PrintBlock listViewTable(const QTreeWidget* list);
// The current view of a result set (its filter and sort); nulls empty.
PrintBlock recordsetTable(const RecordsetPtr& rs);
