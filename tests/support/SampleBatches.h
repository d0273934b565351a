#pragma once

#include "data/ScoreChanges.h"

#include <QList>

// Batches of score changes over the sample scores (TestEnv::addSampleScores), written through the
// one write path on the program's connection.
namespace SampleBatches {

// The key of a sample student's score in 第一学期 under the exam given.
ScoreKey firstTermKey(const char* number, const char* subject, qint64 exam);
// The ID of that score's row, read back by a query of the tests' own; 0 for none.
qint64 firstTermRowId(const char* number, const char* subject);
// Writes the changes as one committed batch; returns its ID (0 where nothing was written).
qint64 write(const QList<ScoreChange>& changes, ScoreSource source, const ScoreActor& actor);

} // namespace SampleBatches
