#include "shell/MenuRights.h"

namespace {

enum class Need {
    Always, // re-login and exit, even for an account deleted meanwhile
    Anyone, // every account: its own password, the query and analysis windows (reads narrowed by scope)
    Reader, // the school's lists, read only for 教务: administrators and 教务
    ScoreWriter, // entry and import of scores: administrators and accounts with teaching assignments
    ScoreReader, // the score list and the history: those who read every score, or enter some
    StateSetter, // submit (a teacher's own cells), lock and reopen (administrators and 教务)
    Administrator, // accounts, the school's records and settings, backup and restore, the year's end
};

struct Right
{
    const char* item;
    Need need;
};

const Right kRights[] = {
    { "mnu_LoginAgain", Need::Always },
    { "mnu_Exit", Need::Always },
    { "mnuChangePassword", Need::Anyone },
    { "mnuSystemmaintenance", Need::Anyone },
    { "mnuDataBak", Need::Anyone },
    { "mnuCompare", Need::Anyone },
    { "mnuTrend", Need::Anyone },
    { "mnubjxxManage", Need::Reader },
    { "mnuxsxxManage", Need::Reader },
    { "mnukmxxManage", Need::Reader },
    { "mnuxqxxManage", Need::Reader },
    { "mnuksxxManage", Need::Reader },
    { "mnuzyxxManage", Need::Reader },
    { "mnucjxxEdit", Need::ScoreWriter },
    { "mnuScoreEntry", Need::ScoreWriter },
    { "mnuScoreImport", Need::ScoreWriter },
    { "mnucjxxManage", Need::ScoreReader },
    { "mnuScoreHistory", Need::ScoreReader },
    { "mnuScoreStates", Need::StateSetter },
};

Need needOf(const QString& item)
{
    for (const Right& r : kRights)
        if (item == QLatin1String(r.item))
            return r.need;
    return Need::Administrator;
}

} // namespace

namespace MenuRights {

bool allows(const AccountScope& scope, const QString& item)
{
    switch (needOf(item)) {
    case Need::Always:
        return true;
    case Need::Anyone:
        return scope.exists();
    case Need::Reader:
        return scope.readsEverything();
    case Need::ScoreWriter:
        return scope.changesScores();
    case Need::ScoreReader:
        return scope.readsEverything() || scope.changesScores();
    case Need::StateSetter:
        return scope.locksScores() || scope.changesScores();
    case Need::Administrator:
        break;
    }
    return scope.managesSchool();
}

QStringList allowed(const AccountScope& scope, const QStringList& items)
{
    QStringList out;
    for (const QString& item : items)
        if (allows(scope, item))
            out << item;
    return out;
}

} // namespace MenuRights
