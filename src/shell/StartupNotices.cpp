#include "shell/StartupNotices.h"

#include "shell/Messages.h"

#include <QList>

namespace {

QList<std::function<QString()>>& notices()
{
    static QList<std::function<QString()>> list;
    return list;
}

} // namespace

void registerStartupNotice(std::function<QString()> notice) { notices() << std::move(notice); }

void showStartupNotices()
{
    for (const auto& notice : notices())
        if (const QString message = notice(); !message.isEmpty())
            ShowMsg(message, MsgStyle::Information);
}
