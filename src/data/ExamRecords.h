#pragma once

#include <QString>

class Database;

// What the exam records' edit window may write: one name per term, an existing term, scores that
// stay in their exam's term. Each check reads inside the caller's transaction; its refusal is the
// message for the user, empty when the record may be written.
namespace ExamRecords {

// Another exam of the term already has the name; id is the exam being saved (0 when adding).
QString duplicateNameRefusal(Database& db, const QString& name, const QString& term, qint64 id);
// No term of that name exists.
QString missingTermRefusal(Database& db, const QString& term);
// The exam's score rows (those without an exam included where it is its term's main exam).
int scoreCount(Database& db, qint64 id);
// Moving an exam with scores to another term would part them from it.
QString termChangeRefusal(Database& db, qint64 id, const QString& name, const QString& from, const QString& to);
// An exam with scores is never deleted.
QString deleteRefusal(Database& db, qint64 id, const QString& name);

// What a new exam's boxes propose where they are left empty: the kind its name names (期中考试 is a
// 期中, 第一次月考 a 月考; empty where it names none or several), and the order after the term's last exam.
QString proposedKind(const QString& name);
int nextOrder(Database& db, const QString& term);

// Marking one exam main unmarks the term's others (id 0: every other, for one being added).
QString unmarkOtherMainExams(const QString& term, qint64 id);
// An exam's weights go with it.
QString removeWeights(qint64 id);

} // namespace ExamRecords
