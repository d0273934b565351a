#pragma once

#include <QString>
#include <QStringList>

// The score window's own statements. v holds the four trimmed values in field order:
// student number, subject, term, score. Every value goes through SqlText.
namespace ScoreSql {
// The stored score of the same subject, term and student number.
QString existing(const QStringList& v);
// Gives every row of that subject, term and student number the new score.
QString overwrite(const QStringList& v);
// The question before an overwrite; stored is the stored score as text.
QString overwriteQuestion(const QStringList& v, const QString& stored);
} // namespace ScoreSql
