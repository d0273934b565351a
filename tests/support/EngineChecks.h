#pragma once

// Checks the suites on several engines (embedded, ODBC, PostgreSQL) run alike on the open
// connection; a failure is recorded for the calling test.
namespace EngineChecks {

// The client-side sort and filter over the sample scores (TestEnv::addSampleScores) the driver
// handed back: scores are numbers (a text sort would put 100 before 85 and 9.5), names are text.
void sortAndFilterOfSampleScores();

// Counts, sums and bands of the sample scores through the views, with and without "dbo.": 一班's
// first term holds 85, 9.5 and 100; no student is named 无; 一班 has scores in two subjects.
void countsOfSampleScores();

// A rolled-back insert leaves nothing, two committed ones are both there.
void rollbackAndCommit();

// The score window's reads and its writes through the one write path, the score list's and the exam
// window's own statements over the sample scores with a 期中 and a 期末 (main) in 第一学期: each exam's
// row found and written alone with its record, a mark stored with 分数 empty, the list naming each
// row's exam, the exam rules' counts.
void scoreAndExamStatements();

// The one write path over the sample scores: a change, an added mark and a delete written as one
// batch with their records in the order given, then a lock refusing the next change.
void scoreChangesRecorded();

// An import over the sample scores undone with a score changed again since (left, then ticked), and
// the undos undone in turn.
void batchUndone();

// The history of score changes over the sample scores: a batch's records newest first with the
// students' names and classes, then narrowed by class, by name and by a range of days.
void scoreHistoryRead();

// The first two of the sample scores for a window's first screen (not complete), then all five read
// on a connection and thread of their own, the first two the same values.
void firstRowsThenTheRest();

} // namespace EngineChecks
