#pragma once

#include "data/ConnectionSettings.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class Database;

// Where the windows that only read (the query, statistics, comparison, trend, class sheet, report
// cards and slips) send their reads: the streaming-replication standby the setting SqlReadServer
// names, over a read-only connection made at the first report read with the program's account and
// database, or the program's own connection where there is none. A standby that does not answer,
// when connecting or during a read, leaves the reads to the program's connection with a note; the
// first report read after the retry interval tries the standby again. A standby well behind the
// primary is noted with how old its data are. Writes never come here.
class ReportConnection
{
public:
    // note receives the text for the status bar: why the reads went to the primary, or the empty
    // text once they come from the standby again.
    ReportConnection(Database& primary, std::function<void(const QString&)> note);
    ~ReportConnection();
    ReportConnection(const ReportConnection&) = delete;
    ReportConnection& operator=(const ReportConnection&) = delete;

    // The database a report read goes to now.
    Database& reads();

    // Why SqlReadServer is not used with these settings of the primary; empty when it is, or when
    // it is not set.
    static QString settingsProblem(const ConnectionSettings& primary, const QString& readServer);
    // How long reads stay on the primary after the standby failed (60 s; tests shorten it).
    static void setRetryInterval(int milliseconds);
    // From how far behind the standby's data are noted (30 s) and how often a report read asks
    // (every 5 s at most); tests shorten both.
    static void setLagNote(int thresholdMs, int checkEveryMs);

private:
    Database* fallBack();
    // Notes how old the standby's data are while it has not replayed what it received.
    void noteLag();

    Database& m_primary;
    std::function<void(const QString&)> m_note;
    std::unique_ptr<Database> m_standby;
    bool m_failed = false;
    QElapsedTimer m_sinceFailure;
    QElapsedTimer m_sinceLagCheck;
    bool m_lagNoted = false;
};
