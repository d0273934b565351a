#pragma once

#include "data/AccountScope.h"

#include <QString>
#include <QStringList>

// Which items of the main menu an account may use; what it cannot use is not shown. An item the
// table does not name is an administrator's, so that a new window is nobody else's until it says so.
namespace MenuRights {

bool allows(const AccountScope& scope, const QString& item);
// The items of the list the account may use, in the list's order.
QStringList allowed(const AccountScope& scope, const QStringList& items);

} // namespace MenuRights
