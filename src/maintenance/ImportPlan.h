#pragma once

#include "data/AccountScope.h"
#include "data/Exams.h"
#include "data/FullMarks.h"
#include "data/ScoreChanges.h"
#include "data/TeachingAssignments.h"
#include "maintenance/ImportColumns.h"
#include "maintenance/ImportItems.h"
#include "maintenance/ImportSource.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// The stored rows by key (学号 \x1f 科目名称 \x1f 学期信息 \x1f the exam's ID, or 学号 for students),
// lowest ID first, each with its value as ImportItem::stored holds it (a score's mark as the word).
using StoredRows = QHash<QString, QList<QPair<qint64, QString>>>;

// A row the import would write that was changed, added or removed since the preview.
struct ImportConflict
{
    int line = 0;
    QString number, second, third, exam;
    QString seen; // the stored value the preview showed; empty where there was no row
    int nowRows = 0; // the rows stored now
    QString now; // the value stored now, where there is one row
};

// What an import writes against the rows stored when it writes, or why it writes nothing.
struct ImportWrite
{
    QStringList statements; // the classes, subjects and terms to create; for students, their rows
    ScoreBatch scores; // the score rows added and changed, written and recorded as one batch (导入)
    QList<ImportConflict> conflicts; // the first kMaxConflictsKept of them
    qsizetype conflictCount = 0; // all of them
    bool cancelled = false; // stopped before its commit: nothing written
    QString refusal; // why nothing was written: a class and subject among the rows is locked or submitted
    QList<TeachingAssignment> assignments; // the teaching assignments to add
    TeachingAssignments::Added assignmentsWritten; // what adding them did
};

// The conflicts an import lists; more are counted.
constexpr qsizetype kMaxConflictsKept = 1000;

// The preview of an import: every row of the source classified against the database as it was
// read when the plan was made, and the statements that write the new and changed rows. Nothing
// is written while the plan is made. The rows are read and classified a chunk at a time and only
// their classification is kept, compactly (ImportItems), so that a million rows take a few tens of
// megabytes.
class ImportPlan
{
public:
    // Reads the students, classes, subjects, terms and exams once; the stored scores come with the
    // rows. term and exam are those of a class sheet; the long layout's rows go to the exam their
    // 考试 column names in their term, or without one to the term's main exam. createMissing lets
    // unknown classes and terms be created instead of refusing their rows (a new subject is
    // created only when chosen). Raises DbError.
    ImportPlan(Database& db, ImportKind kind, const QString& term, bool createMissing,
        const ExamChoice& exam = ExamChoice::main());

    ImportKind kind() const { return m_kind; }
    // The source's header and, for each of importFields(kind), the column holding it (-1: none).
    void setColumns(const QStringList& headers, const QList<int>& columns);
    QStringList headers() const { return m_headers; }
    // The long layout's column naming each row's exam (-1: none, the term's main exam); setColumns
    // takes the one headed 考试 or 考试名称.
    void setExamColumn(int column) { m_examColumn = column; }
    // The account that imports: a score outside its scope is refused in the preview with the write
    // path's message, its stored value not shown. Without one, every score may be imported.
    void setScope(const AccountScope& scope) { m_scope = scope; }

    // Reads every row of the source after its header, a chunk at a time: the chunk's stored scores
    // (of the students it names), then its rows classified, the chunk let go. progress as
    // ImportSource::read takes it; false with error when the source cannot be read or its header is
    // not the one the columns were set for, false with error empty when progress stopped it.
    // Raises DbError.
    bool read(const ImportSource& source, const std::function<bool(double)>& progress, QString* error);
    // Rows classified at a time (5000 by default).
    void setChunkRows(int rows) { m_chunkRows = std::max(1, rows); }
    // The subjects to create and import, chosen before the rows are read (as chooseNewSubjects).
    void setChosenSubjects(const QSet<QString>& names) { m_chosenSubjects = names; }
    // The plan's reads go through db from now on (a plan made on one connection, chosen again on another).
    void setDatabase(Database& db) { m_db = &db; }

    // A subject the source names that is not stored yet: a class sheet's column whose cells are
    // scores, or a name in the long layout's 科目名称. Imported only when chosen by name.
    struct NewSubject
    {
        QString name;
        int scores = 0;
    };
    const QList<NewSubject>& newSubjects() const { return m_newSubjectOffers; }
    // Classifies the rows again (the source read once more) with the given new subjects created and
    // their scores imported. Raises DbError.
    void chooseNewSubjects(const QSet<QString>& names);
    const QSet<QString>& chosenSubjects() const { return m_chosenSubjects; }

    // The class sheet's columns that are not imported, each with why: not a subject (序号, 总分, …),
    // cells that are not scores, or no cells at all.
    QList<QPair<QString, QString>> leftOutColumns() const;

    const ImportItems& items() const { return m_items; }
    int count(ImportItem::Status status) const { return m_counts[status]; }
    // The marks among the rows written (new or changed), by word in their usual order; none counted 0.
    QList<QPair<QString, int>> markCounts() const;
    // The terms without an exam whose main exam the import makes ("期末") for the rows it adds or
    // changes (a stored row without an exam gets that exam too).
    QStringList termsWithoutExams() const;

    // The refused rows as they were read, each with its reasons, in the order of the source.
    QList<QPair<QStringList, QString>> refusedRows() const;
    // The numbers of the students whose stored record the import changes.
    QStringList changedStudents() const;
    // Those students' numbers with the class each gets.
    QHash<QString, QString> changedStudentClasses() const;

    // The stored rows of every key the items from..to (to -1: the last) add or change, as they are
    // now; madeExams holds the main exams made for termsWithoutExams(). Raises DbError.
    StoredRows readNow(
        Database& db, const QHash<QString, qint64>& madeExams = {}, qsizetype from = 0, qsizetype to = -1) const;
    // What the items from..to write against the rows stored now: the rows, each found by its key
    // and written with its exam (the scores as a batch of changes, each with the value stored now as
    // its old one; the students as statements); or, where a row is no longer what the preview read,
    // the conflicts and nothing to write. madeExams holds the main exam of every term of
    // termsWithoutExams(). Every text value goes through SqlText.
    ImportWrite planWrite(const StoredRows& now, const QHash<QString, qint64>& madeExams = {}, qsizetype from = 0,
        qsizetype to = -1) const;
    // The statements that create the classes, subjects and terms the rows need.
    QStringList creationStatements() const;

private:
    // A row's key compared by the numbers of its texts in the items' pool.
    struct RowKey
    {
        quint32 a = 0, b = 0, c = 0, d = 0;
        qint64 exam = 0;
        bool operator==(const RowKey&) const = default;
        friend size_t qHash(const RowKey& k, size_t seed = 0) { return qHashMulti(seed, k.a, k.b, k.c, k.d, k.exam); }
    };
    // One pass over the source; read() makes a second where a chosen subject was not offered.
    bool readPass(const std::function<bool(double)>& progress, QString* error);
    void begin();
    void addChunk(const QList<QPair<QStringList, int>>& rows);
    void finish();
    void readStoredScores(const QSet<QString>& numbers, const QSet<QString>& terms);
    void addRow(const QStringList& cells, int line);
    void addScore(const QStringList& cells, int line, const QString& number, const QString& subject,
        const QString& term, const QString& score);
    void addStudent(
        const QStringList& cells, int line, const QString& number, const QString& name, const QString& className);
    void addAssignment(const QStringList& cells, int line, const TeachingAssignment& assignment);
    void push(ImportItem item, const QStringList& cells);
    RowKey keyOf(
        const QString& a, const QString& b = {}, const QString& c = {}, const QString& d = {}, qint64 exam = 0);
    // Sets the item's exam: the class sheet's, or the one the row names in its term, or the
    // term's main exam. Why the row is refused when there is none; empty when there is.
    QString examOf(const QStringList& cells, const QString& term, ImportItem& item) const;
    // Why a row's scores cannot be the student's: no 学号, an unknown one, or (where the source has
    // 姓名) a name that is not the name of the student with that 学号. Empty when they are.
    QString studentRefusal(const QStringList& cells, const QString& number) const;
    // Why the account may not change the student's score of the subject in the term (the write
    // path's message, by the student's class in the term); empty where it may, or where no scope
    // was set.
    QString scopeRefusal(const QString& number, const QString& subject, const QString& term) const;
    // Why a row naming an unknown class or term is refused; empty when it is known or may be created.
    QString refusal(const QSet<QString>& names, const QString& name, const QString& what) const;
    // Notes a name to be created; the note for the row, empty when the name is known.
    QString creation(const QSet<QString>& names, QStringList& toCreate, const QString& name, const QString& what);

    Database* m_db;
    ImportKind m_kind;
    QString m_term;
    bool m_createMissing;
    ExamChoice m_examChoice;
    int m_examColumn = -1; // the long layout's 考试
    QStringList m_headers;
    QList<int> m_columns;
    QList<int> m_subjectColumns; // a class sheet's columns of stored or chosen subjects
    QList<int> m_candidateColumns; // … and those that may be subjects, by their headers
    int m_nameColumn = -1;
    int m_chunkRows = 5000;
    std::optional<ImportSource> m_source;

    std::optional<AccountScope> m_scope;
    ScoreStudents m_scoreStudents; // the file's students' classes in its terms, as the write path reads them
    QHash<QString, QList<QPair<qint64, QPair<QString, QString>>>> m_students; // 学号 -> (ID, (姓名, 班级))
    QSet<QString> m_leftStudents; // the numbers of those who have left the school: kept, read-only
    QSet<QString> m_studentsWithHistory; // the numbers the class history holds: their class changes by 调班
    QSet<QString> m_classes, m_subjects, m_terms;
    QSet<QString> m_teachers, m_storedAssignments; // the accounts; the assignments stored, by their key
    ExamCatalog m_exams;
    StoredRows m_scores; // the stored scores of the chunk being classified
    FullMarks m_fullMarks;

    QList<NewSubject> m_newSubjectOffers;
    QHash<QString, int> m_offerAt; // a long layout's new subject -> its offer
    QHash<int, QPair<int, int>> m_columnCells; // a class sheet's new subject column -> (filled, scores)
    QSet<QString> m_chosenSubjects;
    QMap<int, QString> m_leftOut; // column -> why

    QHash<RowKey, int> m_firstLine; // key -> the line it was first met on
    QStringList m_newClasses, m_newSubjects, m_newTerms;
    ImportItems m_items;
    int m_counts[4] = {};
    QHash<QString, int> m_marks; // the marks among the rows written, by word
    QStringList m_termsWithoutExams;
    CellRows m_refused;
};

// Reads every row of the source after its header into the plan (whose columns are set);
// progress as ImportSource::read takes it. False with error when the source cannot be read.
bool readInto(
    ImportPlan& plan, const ImportSource& source, const std::function<bool(double)>& progress, QString* error);

// Writes the plan in one transaction, reading the rows it changes again inside it, the scores
// through the one write path as the actor's (a chunk of rows at a time, all as one batch), teaching
// assignments through TeachingAssignments::add: all of it; nothing when a row changed since the
// preview (the conflicts returned), when the states of entry refuse a score or the assignments'
// rules refuse the actor or a name (the refusal returned), when progress (the share written, 0..1)
// returns false (cancelled); or, on an error, which is raised, nothing. chunkRows: the rows read
// again and written at a time.
ImportWrite writeImport(Database& db, const ImportPlan& plan, const ScoreActor& actor,
    const std::function<bool(double)>& progress = {}, int chunkRows = 20000);

// "第 3 行 102 数学 第一学期：预览时为 40，现在为 50" for the message that lists the conflicts.
QString conflictText(const ImportConflict& conflict);
