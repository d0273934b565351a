#pragma once

#include <QString>

#include <optional>

// A class's grade (年级) is its students' entry year. Schools put it into the class name in two
// ways, and a name is read for it by these rules, the first that applies:
//   - a year written out: a run of digits that starts with 20xx and is followed by 级 or 年
//     (2024级3班), or a run of six digits 20xxNN (软件202403班): 20xx;
//   - two digits yy followed by 级 (24级1班): 20yy;
//   - a run of four digits yyNN, the year's last two digits and the class number
//     (计算机2401班, 2001 is 2020's class 1): 20yy.
// A year followed by 届 (the year of leaving) proposes nothing, nor do other names: the grade is then
// entered in the class's edit window.
std::optional<int> proposedGrade(const QString& className);
