#include "shell/Guard.h"

#include "data/DbError.h"
#include "data/DbErrorCause.h"
#include "shell/Messages.h"

#include <exception>

bool guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const DbError& e) {
        const QString cause = dbErrorCause(e.description());
        ShowMsg(QStringLiteral("数据库操作失败：") + (cause.isEmpty() ? QString() : cause + u'\n') + e.description(),
            MsgStyle::Information);
    } catch (const std::exception& e) {
        ShowMsg(QStringLiteral("操作失败：") + QString::fromUtf8(e.what()), MsgStyle::Information);
    }
    return false;
}
