#pragma once

#include <QString>
#include <QVariant>

// The first field of the first row of a query; Empty when there is no row (the value
// itself may be Null). Database errors reach the caller.
QVariant QueryValue(const QString& statement);
