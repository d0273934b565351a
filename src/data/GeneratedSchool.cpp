#include "data/GeneratedSchool.h"

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace GeneratedSchool {

namespace {

[[noreturn]] void raise(const QSqlError& e) { throw DbError(e.nativeErrorCode().toInt(), e.text()); }

} // namespace

void writeInOneTransaction(QSqlDatabase& db, const std::function<void()>& write)
{
    if (!db.transaction())
        raise(db.lastError());
    try {
        write();
    } catch (const DbError&) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        raise(db.lastError());
}

} // namespace GeneratedSchool
