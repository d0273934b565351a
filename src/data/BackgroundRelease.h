#pragma once

#include "data/Recordset.h"

// Lets a result go on a thread of the pool: handing a long result's memory back (ten million rows
// are most of a gigabyte) takes a tenth of a second or more, which the window's thread need not
// wait for. Where another owner still holds the result, only this reference goes, here; a short
// result goes here. afterwards runs where the result went, once it has.
void releaseInBackground(RecordsetPtr rs, void (*afterwards)() = nullptr);
