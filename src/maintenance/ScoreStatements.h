#pragma once

#include <QString>
#include <QStringList>

// The score window's own statements. v holds the four trimmed values in field order:
// student number, subject, term, score; the score may be a mark word (缺考 …), stored in 成绩标记
// with 分数 empty. exam is the row's exam (考试信息.ID); examRows the condition on 成绩信息 that keeps
// that exam's rows (ExamCatalog::rowsOf, so that a row without an exam is found under its term's main
// exam). Every value goes through SqlText.
namespace ScoreSql {
// The stored score and mark of the same subject, term, student number and exam.
QString existing(const QStringList& v, const QString& examRows);
// Gives every row of that subject, term, student number and exam the new score or mark and the exam.
QString overwrite(const QStringList& v, qint64 exam, const QString& examRows);
QString insert(const QStringList& v, qint64 exam);
// Rewrites the selected row (" ID=n") with the values and the exam.
QString update(const QStringList& v, qint64 exam, const QString& selector);
// The question before an overwrite; stored is the stored score or mark as text. The exam is named
// after the term unless it is the term's main exam.
QString overwriteQuestion(const QStringList& v, const QString& stored, const QString& otherExam = QString());
} // namespace ScoreSql
