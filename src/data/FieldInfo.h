#pragma once

#include <QString>

// A column of a result: its name and its ADO type code.
struct FieldInfo
{
    QString name;
    int type = 0; // AdoType code
};
