#pragma once

#include <QString>
#include <QStringList>

// The score window's own reads. v holds the four trimmed values in field order: student number,
// subject, term, score; the score may be a mark word (缺考 …). examRows is the condition on 成绩信息
// that keeps the exam's rows (ExamCatalog::rowsOf, so that a row without an exam is found under its
// term's main exam). Every value goes through SqlText. The window writes through ScoreChanges.
namespace ScoreSql {
// ID, 分数 and 成绩标记 of the stored rows of the same subject, term, student number and exam, by ID.
QString existing(const QStringList& v, const QString& examRows);
// A stored row's value as the window and the record show it: the score, else the mark's word.
QString shownValue(const QString& score, const QString& mark);
// A typed score as it is stored and recorded: a number in its shortest form ("+7" is "7"), a mark as
// its word.
QString typedValue(const QString& typed);
// The question before an overwrite; stored is the stored score or mark as text. The exam is named
// after the term unless it is the term's main exam.
QString overwriteQuestion(const QStringList& v, const QString& stored, const QString& otherExam = QString());
} // namespace ScoreSql
