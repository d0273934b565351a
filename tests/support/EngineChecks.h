#pragma once

// Checks the suites on several engines (embedded, ODBC, PostgreSQL) run alike on the open
// connection; a failure is recorded for the calling test.
namespace EngineChecks {

// The client-side sort and filter over the sample scores (TestEnv::addSampleScores) the driver
// handed back: scores are numbers (a text sort would put 100 before 85 and 9.5), names are text.
void sortAndFilterOfSampleScores();

// A rolled-back insert leaves nothing, two committed ones are both there.
void rollbackAndCommit();

} // namespace EngineChecks
