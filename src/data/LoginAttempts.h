#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Failed logins per administrator name, kept across runs in "LoginAttempts.ini" beside the
// settings file, so that guessing does not start afresh with every start of the program. After
// kFreeFailures failures in a row a name waits before its password is checked again: five
// seconds, twice as long after each further failure, at most an hour. A success forgets them.
// The record is bounded whatever is typed: a name is kept as a digest, in one of kMaxNames slots;
// a new name takes a free slot, else the oldest that is not locked out, else the oldest.
namespace LoginAttempts {

constexpr int kFreeFailures = 10;
constexpr int kMaxNames = 256;

// Failures in a row remembered for the name (known or not).
int failures(const QString& name);
// Seconds the name must still wait before its next check; 0 when it may try now.
qint64 waitSeconds(const QString& name);
void recordFailure(const QString& name);
void recordSuccess(const QString& name);

// The wait after the given number of failures in a row.
qint64 delayAfter(int failures);

// Tests set the clock; an empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace LoginAttempts
