#pragma once

// 成绩修改记录 on a history of 1,000,000 records (added to the open database in one bulk insert):
// the window's first screen, unfiltered and with each kind of filter, and the time until every
// row is there.
void benchHistory(int reps);
