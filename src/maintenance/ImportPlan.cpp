#include "maintenance/ImportPlan.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/ClassGrade.h"
#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/NameSets.h"
#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "data/StudentRecords.h"
#include "data/Value.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ScoreCellCheck.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows per INSERT: one statement for many rows is what makes a large import fast.
constexpr int kRowsPerInsert = 200;

// The students who have left the school are kept as they were: neither their scores nor their records change.
const QString kLeftStudentScores = QStringLiteral("已毕业/离校的学生，成绩只读：%1");
const QString kLeftStudentRecord = QStringLiteral("已毕业/离校的学生，学生信息只读：%1");
// Student numbers per read of stored scores.
constexpr int kNumbersPerRead = 500;

QString cell(const QStringList& cells, int column) { return column < 0 ? QString() : cells.value(column).trimmed(); }

// Class score sheets printed by earlier versions showed each score as a whole number and 0 where
// there was none: a cell that shows the stored state that way is no change (a sheet printed and imported back as it is
// must not add zeros nor round the stored scores).
QString asTheSheetShowsIt(const QList<QPair<qint64, QString>>& stored, double cell)
{
    if (stored.isEmpty())
        return cell == 0 ? QStringLiteral("成绩表中的 0 表示没有成绩，不导入") : QString();
    bool ok = false;
    const double s = stored.first().second.toDouble(&ok);
    if (ok && s != cell && std::nearbyint(s) == cell)
        return QStringLiteral("成绩表中显示为取整的 %1，保留原值").arg(stored.first().second);
    return QString();
}

QString scoreKey(const QString& number, const QString& subject, const QString& term, qint64 exam)
{
    return number + u'\x1f' + subject + u'\x1f' + term + u'\x1f' + QString::number(exam);
}

// The name a term without exams offers for its main exam, as the exam boxes do.
QString mainExamName() { return QStringLiteral("期末"); }

// A cell that holds a mark: the whole word (a single character is the grid's shorthand only).
std::optional<ScoreMark> markOf(const QString& cell) { return ScoreMarks::fromText(cell, false); }

QString studentValue(const QString& name, const QString& className) { return name + u'\x1f' + className; }

// The stored rows of the given students, in statements of at most kNumbersPerRead numbers each
// (never the whole table); select gives ID first.
StoredRows storedRows(Database& db, const QSet<QString>& numbers, const QString& select,
    const std::function<QString(const RecordsetPtr&, int)>& key,
    const std::function<QString(const RecordsetPtr&, int)>& value)
{
    StoredRows out;
    const QStringList wanted(numbers.cbegin(), numbers.cend());
    for (qsizetype start = 0; start < wanted.size(); start += kNumbersPerRead) {
        QStringList literals;
        for (const QString& number : wanted.mid(start, kNumbersPerRead))
            literals << SqlText(number);
        const RecordsetPtr rs = db.OpenRecordset(select.arg(literals.join(u',')));
        for (int i = 0; i < rs->RecordCount(); ++i)
            out[key(rs, i)].append({ rs->valueAt(i, 0).toLongLong(), value(rs, i) });
    }
    // The first row of a key is the one with the lowest ID, whatever order the engine chose.
    for (auto& rows : out)
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// The stored scores of the students in the given terms (only those can be a row's), each under its
// exam: a row without one under its term's main exam, 0 where the term has none or where madeExams
// holds the main exam the import made for it.
StoredRows storedScores(Database& db, const QSet<QString>& numbers, const QSet<QString>& terms,
    const ExamCatalog& exams, const QHash<QString, qint64>& madeExams)
{
    QString termCondition;
    if (terms.size() <= kNumbersPerRead) { // beyond that, a statement's length: every term is read
        QStringList literals;
        for (const QString& term : terms)
            literals << SqlText(term);
        termCondition = literals.isEmpty() ? QStringLiteral(" and 1=0")
                                           : QStringLiteral(" and 学期信息 in (%1)").arg(literals.join(u','));
    }
    QHash<QString, qint64> mains; // term -> the main exam of its rows without one
    return storedRows(
        db, numbers,
        QStringLiteral("select ID, 学号, 科目名称, 学期信息, 考试编号, 分数, 成绩标记 from 成绩信息 where 学号 in (%1)")
            + termCondition,
        [&exams, &madeExams, &mains](const RecordsetPtr& rs, int i) {
            const QString term = Value::text(rs->valueAt(i, 3));
            const QVariant id = rs->valueAt(i, 4);
            qint64 exam = 0;
            if (Value::isNumber(id)) {
                exam = id.toLongLong();
            } else {
                auto main = mains.constFind(term);
                if (main == mains.cend()) {
                    const std::optional<Exam> found = exams.mainOf(term);
                    main = mains.insert(term, found ? found->id : 0);
                }
                exam = *main;
            }
            if (madeExams.contains(term) && madeExams.value(term) == exam)
                exam = 0;
            return scoreKey(Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)), term, exam);
        },
        [](const RecordsetPtr& rs, int i) {
            const ScoreMark mark = ScoreMarks::fromStored(rs->valueAt(i, 6));
            return mark != ScoreMark::None ? ScoreMarks::word(mark) : Value::text(rs->valueAt(i, 5));
        });
}

StoredRows storedStudents(Database& db, const QSet<QString>& numbers)
{
    return storedRows(
        db, numbers, QStringLiteral("select ID, 学号, 姓名, 所属班级 from 学生信息 where 学号 in (%1)"),
        [](const RecordsetPtr& rs, int i) { return Value::text(rs->valueAt(i, 1)); },
        [](const RecordsetPtr& rs, int i) {
            return studentValue(Value::text(rs->valueAt(i, 2)), Value::text(rs->valueAt(i, 3)));
        });
}

// A name the import creates, unless another program has created it since the preview.
QString insertName(const QString& table, const QString& column, const QString& name)
{
    return QStringLiteral("Insert into %1 (%2) select %3 where not exists (select 1 from %1 where %2 = %3)")
        .arg(table, column, SqlText(name));
}

} // namespace

ImportPlan::ImportPlan(Database& db, ImportKind kind, const QString& term, bool createMissing, const ExamChoice& exam)
    : m_db(&db)
    , m_kind(kind)
    , m_term(term.trimmed())
    , m_createMissing(createMissing)
    , m_examChoice(exam)
{
    if (kind != ImportKind::Assignments) {
        // Whether each has left the school, in the same statement: their rows are refused.
        const RecordsetPtr students = db.OpenRecordset(
            QStringLiteral("select ID, 学号, 姓名, 所属班级, CASE WHEN %1 THEN 1 ELSE 0 END, CASE WHEN %2 THEN 1 "
                           "ELSE 0 END from 学生信息")
                .arg(ClassHistory::hasLeft(QStringLiteral("学号")),
                    StudentRecords::hasClassHistory(QStringLiteral("学号"))));
        for (int i = 0; i < students->RecordCount(); ++i) {
            const QString number = Value::text(students->valueAt(i, 1));
            m_students[number].append({ students->valueAt(i, 0).toLongLong(),
                { Value::text(students->valueAt(i, 2)), Value::text(students->valueAt(i, 3)) } });
            if (students->valueAt(i, 4).toInt() == 1)
                m_leftStudents.insert(number);
            if (students->valueAt(i, 5).toInt() == 1)
                m_studentsWithHistory.insert(number);
        }
    }
    m_classes = readNameSet(db, QStringLiteral("select 班级名称 from 班级信息"));
    if (kind == ImportKind::Students)
        return;
    m_subjects = readNameSet(db, QStringLiteral("select 科目名称 from 科目信息"));
    m_terms = readNameSet(db, QStringLiteral("select 学期名称 from 学期信息"));
    if (kind == ImportKind::Assignments) {
        m_teachers = readNameSet(db, QStringLiteral("select 管理员名称 from 管理员信息"));
        for (const TeachingAssignment& a : TeachingAssignments::readAll(db))
            m_storedAssignments.insert(TeachingAssignments::key(a));
        return;
    }
    m_fullMarks = FullMarks::read(db);
    m_exams = ExamCatalog::read(db);
}

void ImportPlan::readStoredScores(const QSet<QString>& numbers, const QSet<QString>& terms)
{
    m_scores = storedScores(*m_db, numbers, terms, m_exams, {});
}

bool ImportPlan::read(const ImportSource& source, const std::function<bool(double)>& progress, QString* error)
{
    m_source = source;
    if (!readPass(progress, error))
        return false;
    // A subject is chosen only where it is offered (a class sheet's column of remarks never is): the
    // rows are classified again without the others.
    QSet<QString> offered;
    for (const NewSubject& offer : std::as_const(m_newSubjectOffers))
        if (m_chosenSubjects.contains(offer.name))
            offered.insert(offer.name);
    if (offered == m_chosenSubjects)
        return true;
    m_chosenSubjects = offered;
    return readPass(progress, error);
}

bool ImportPlan::readPass(const std::function<bool(double)>& progress, QString* error)
{
    begin();
    QList<QPair<QStringList, int>> chunk;
    QStringList headers;
    bool first = true, changed = false, stopped = false;
    const auto told = [&](double share) { return !progress || progress(share) || (stopped = true, false); };
    const bool read = m_source->read(
        &headers,
        [&](const QStringList& cells, int line) {
            // The file may have been changed since its header was read for the columns.
            if (std::exchange(first, false) && !m_headers.isEmpty() && headers != m_headers) {
                changed = true;
                return false;
            }
            chunk.append({ cells, line });
            if (chunk.size() >= m_chunkRows) {
                addChunk(chunk);
                chunk.clear();
            }
            return true;
        },
        told, error);
    if (stopped)
        return false; // cancelled: error stays empty
    if (changed || (read && !headers.isEmpty() && !m_headers.isEmpty() && headers != m_headers)) {
        *error = QStringLiteral("文件“%1”的标题行与选择列时不同（文件已改变），请重新选择文件。").arg(m_source->path());
        return false;
    }
    if (!read)
        return false;
    addChunk(chunk);
    finish();
    return true;
}

void ImportPlan::begin()
{
    m_items.clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_refused.clear();
    m_firstLine.clear();
    m_newClasses.clear();
    m_newSubjects.clear();
    m_newTerms.clear();
    m_marks.clear();
    m_termsWithoutExams.clear();
    m_newSubjectOffers.clear();
    m_offerAt.clear();
    m_columnCells.clear();
    m_subjectColumns.clear();
    for (int column : std::as_const(m_candidateColumns)) {
        const QString subject = m_headers[column].trimmed();
        if (m_subjects.contains(subject) || m_chosenSubjects.contains(subject))
            m_subjectColumns << column;
    }
}

void ImportPlan::addChunk(const QList<QPair<QStringList, int>>& rows)
{
    if (rows.isEmpty())
        return;
    if (m_kind != ImportKind::Students && m_kind != ImportKind::Assignments) {
        QSet<QString> numbers, terms;
        if (m_kind == ImportKind::ClassSheet)
            terms.insert(m_term);
        for (const auto& [cells, line] : rows)
            if (const QString number = cell(cells, m_columns.value(0, -1)); m_students.contains(number)) {
                numbers.insert(number);
                if (m_kind == ImportKind::ScoresLong)
                    terms.insert(cell(cells, m_columns.value(2, -1)));
            }
        readStoredScores(numbers, terms);
        QStringList termList(terms.cbegin(), terms.cend());
        termList.sort();
        m_scoreStudents = ScoreStudents::read(*m_db, numbers, termList);
    }
    for (const auto& [cells, line] : rows) {
        if (m_kind == ImportKind::ScoresLong) {
            // A subject the school has not got yet is offered with the count of its rows.
            const QString subject = cell(cells, m_columns.value(1, -1));
            if (!subject.isEmpty() && !m_subjects.contains(subject) && !isNotASubject(subject)) {
                auto at = m_offerAt.constFind(subject);
                if (at == m_offerAt.cend()) {
                    at = m_offerAt.insert(subject, int(m_newSubjectOffers.size()));
                    m_newSubjectOffers.append({ subject, 0 });
                }
                ++m_newSubjectOffers[*at].scores;
            }
        } else if (m_kind == ImportKind::ClassSheet) {
            for (int column : std::as_const(m_candidateColumns)) {
                if (m_subjects.contains(m_headers[column].trimmed()))
                    continue;
                const QString c = cell(cells, column);
                auto& [filled, scores] = m_columnCells[column];
                filled += !c.isEmpty();
                scores += looksLikeScore(c) || markOf(c);
            }
        }
        addRow(cells, line);
    }
    m_scores.clear();
    m_scoreStudents = ScoreStudents();
}

void ImportPlan::finish()
{
    if (m_kind != ImportKind::ClassSheet)
        return;
    // A column of a subject not stored yet is offered when most of its filled cells are scores:
    // a column of 男/女, of remarks or of dates is not.
    for (int column : std::as_const(m_candidateColumns)) {
        const QString subject = m_headers[column].trimmed();
        if (m_subjects.contains(subject))
            continue;
        const auto [filled, scores] = m_columnCells.value(column);
        if (filled == 0)
            m_leftOut.insert(column, QStringLiteral("没有内容"));
        else if (scores * 2 <= filled)
            m_leftOut.insert(column, QStringLiteral("不是成绩"));
        else
            m_newSubjectOffers.append({ subject, scores });
    }
}

QList<QPair<QString, QString>> ImportPlan::leftOutColumns() const
{
    QList<QPair<QString, QString>> out;
    for (auto at = m_leftOut.cbegin(); at != m_leftOut.cend(); ++at)
        out.append({ m_headers[at.key()].trimmed(), at.value() });
    return out;
}

void ImportPlan::chooseNewSubjects(const QSet<QString>& names)
{
    m_chosenSubjects = names;
    if (!m_source)
        return;
    QString error;
    if (!read(*m_source, {}, &error))
        throw DbError(-1, error);
}

void ImportPlan::setColumns(const QStringList& headers, const QList<int>& columns)
{
    m_headers = headers;
    m_columns = columns;
    // A class sheet's 学号 and 姓名 columns are never subjects, whatever their headers; the long
    // layout's names are checked where the source has a 姓名 column.
    m_nameColumn = m_kind == ImportKind::ClassSheet ? columns.value(1, -1)
        : m_kind == ImportKind::ScoresLong          ? int(headers.indexOf(QStringLiteral("姓名")))
                                                    : -1;
    m_examColumn = m_kind == ImportKind::ScoresLong ? matchColumns({ QStringLiteral("考试") }, headers).value(0) : -1;
    m_candidateColumns.clear();
    m_leftOut.clear();
    if (m_kind != ImportKind::ClassSheet)
        return;
    const QList<int> candidates = classSheetSubjectColumns(headers);
    for (int column = 0; column < headers.size(); ++column) {
        if (columns.contains(column) || headers[column].trimmed().isEmpty())
            continue;
        if (candidates.contains(column))
            m_candidateColumns << column;
        else
            m_leftOut.insert(column, QStringLiteral("不是科目"));
    }
}

QString ImportPlan::scopeRefusal(const QString& number, const QString& subject, const QString& term) const
{
    // As the write path refuses: by the student's class in the term (a student who has left is
    // refused before, by studentRefusal).
    if (!m_scope)
        return QString();
    return m_scope->writeRefusal(m_scoreStudents.classOf(number, term), subject, term);
}

QString ImportPlan::studentRefusal(const QStringList& cells, const QString& number) const
{
    if (number.isEmpty())
        return QStringLiteral("缺少学号");
    const auto stored = m_students.constFind(number);
    if (stored == m_students.cend())
        return QStringLiteral("学号不存在：%1").arg(number);
    if (m_leftStudents.contains(number))
        return kLeftStudentScores.arg(number);
    if (m_nameColumn < 0)
        return QString();
    const QString name = cell(cells, m_nameColumn);
    if (name.isEmpty())
        return QStringLiteral("缺少姓名");
    // Spaces inside a name are layout (a two-character name padded to line up with three), not the name.
    const auto bare = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    QStringList storedNames;
    for (const auto& [id, student] : *stored) {
        if (bare(student.first) == bare(name))
            return QString();
        storedNames << student.first;
    }
    return QStringLiteral("学号与姓名不符：学号 %1 是“%2”，表中是“%3”")
        .arg(number, storedNames.join(QStringLiteral("”或“")), name);
}

QString ImportPlan::refusal(const QSet<QString>& names, const QString& name, const QString& what) const
{
    return names.contains(name) || m_createMissing ? QString() : QStringLiteral("%1不存在：%2").arg(what, name);
}

QString ImportPlan::creation(
    const QSet<QString>& names, QStringList& toCreate, const QString& name, const QString& what)
{
    if (names.contains(name))
        return QString();
    if (!toCreate.contains(name))
        toCreate << name;
    return QStringLiteral("将新建%1“%2”").arg(what, name);
}

void ImportPlan::addRow(const QStringList& cells, int line)
{
    const auto field = [&](int i) { return cell(cells, m_columns.value(i, -1)); };
    switch (m_kind) {
    case ImportKind::Students:
        addStudent(cells, line, field(0), field(1), field(2));
        break;
    case ImportKind::ScoresLong:
        addScore(cells, line, field(0), field(1), field(2), field(3));
        break;
    case ImportKind::Assignments:
        addAssignment(cells, line, { field(0), field(1), field(2), field(3) });
        break;
    case ImportKind::ClassSheet:
        // A row of another student, or of none, is refused whole: its scores are not that student's.
        if (const QString r = studentRefusal(cells, field(0)); !r.isEmpty()) {
            ImportItem item;
            item.line = line;
            item.number = field(0);
            item.third = m_term;
            item.reason = r;
            examOf(cells, m_term, item); // shown beside the term
            push(std::move(item), cells);
            break;
        }
        for (int column : std::as_const(m_subjectColumns))
            if (!cell(cells, column).isEmpty())
                addScore(cells, line, field(0), m_headers[column].trimmed(), m_term, cell(cells, column));
        break;
    }
}

void ImportPlan::addScore(const QStringList& cells, int line, const QString& number, const QString& subject,
    const QString& term, const QString& score)
{
    ImportItem item;
    item.line = line;
    item.number = number;
    item.second = subject;
    item.third = term;
    item.newValue = score;
    const QString examRefusal = term.isEmpty() ? QString() : examOf(cells, term, item);
    const QString key = scoreKey(number, subject, term, item.examId);
    const RowKey rowKey = keyOf(number, subject, term, QString(), item.examId);
    const std::optional<ScoreMark> mark = markOf(score);
    const ScoreCellCheck value = mark ? ScoreCellCheck() : checkScoreText(score, m_fullMarks.of(subject));
    const QList<QPair<qint64, QString>> stored = m_scores.value(key);
    if (number.isEmpty() || subject.isEmpty() || term.isEmpty() || score.isEmpty()) {
        item.reason = QStringLiteral("缺少%1").arg(number.isEmpty() ? QStringLiteral("学号")
                : subject.isEmpty()                                 ? QStringLiteral("科目名称")
                : term.isEmpty()                                    ? QStringLiteral("学期信息")
                                                                    : QStringLiteral("分数"));
    } else if (const QString r = studentRefusal(cells, number); !r.isEmpty()) {
        item.reason = r;
    } else if (const QString r = scopeRefusal(number, subject, term); !r.isEmpty()) {
        item.reason = r;
    } else if (!value.storable()) { // a word that is no mark, or a mark's first character alone
        item.reason = QStringLiteral("分数不是数字：%1").arg(score);
    } else if (const auto met = m_firstLine.constFind(rowKey); met != m_firstLine.cend()) {
        item.reason = QStringLiteral("文件中重复（同第 %1 行）").arg(*met);
    } else if (isNotASubject(subject)) {
        item.reason = QStringLiteral("不是科目：%1").arg(subject);
    } else if (!m_subjects.contains(subject) && !m_chosenSubjects.contains(subject)) {
        item.reason = QStringLiteral("科目不存在：%1").arg(subject);
    } else if (const QString r = refusal(m_terms, term, QStringLiteral("学期")); !r.isEmpty()) {
        item.reason = r;
    } else if (!examRefusal.isEmpty()) {
        item.reason = examRefusal;
    } else if (stored.size() > 1) {
        item.reason = QStringLiteral("库中已有 %1 条此成绩，不合并").arg(stored.size());
    } else {
        m_firstLine.insert(rowKey, line);
        item.newValue = mark ? ScoreMarks::word(*mark) : scoreText(value.value);
        item.status = stored.isEmpty()                        ? ImportItem::New
            : sameScore(stored.first().second, item.newValue) ? ImportItem::Unchanged
                                                              : ImportItem::Change;
        if (!stored.isEmpty()) {
            item.stored = stored.first().second;
            item.oldValue = item.stored;
        }
        const QString sheetNote
            = m_kind == ImportKind::ClassSheet && !mark ? asTheSheetShowsIt(stored, value.value) : QString();
        if (!sheetNote.isEmpty())
            item.status = ImportItem::Unchanged;
        QStringList notes = { sheetNote, creation(m_subjects, m_newSubjects, subject, QStringLiteral("科目")),
            creation(m_terms, m_newTerms, term, QStringLiteral("学期")) };
        if (value.state == ScoreCellCheck::OutOfRange)
            notes << value.reason;
        notes.removeAll(QString());
        item.reason = notes.join(QStringLiteral("；"));
    }
    push(std::move(item), cells);
}

void ImportPlan::addStudent(
    const QStringList& cells, int line, const QString& number, const QString& name, const QString& className)
{
    ImportItem item;
    item.line = line;
    item.number = number;
    item.second = name;
    item.third = className;
    item.newValue = name + QStringLiteral(" / ") + className;
    const QList<QPair<qint64, QPair<QString, QString>>> stored = m_students.value(number);
    if (number.isEmpty() || name.isEmpty() || className.isEmpty()) {
        item.reason = QStringLiteral("缺少%1").arg(number.isEmpty() ? QStringLiteral("学号")
                : name.isEmpty()                                    ? QStringLiteral("姓名")
                                                                    : QStringLiteral("所属班级"));
    } else if (const auto met = m_firstLine.constFind(keyOf(number)); met != m_firstLine.cend()) {
        item.reason = QStringLiteral("文件中重复（同第 %1 行）").arg(*met);
    } else if (stored.size() > 1) {
        item.reason = QStringLiteral("库中已有 %1 个学号为 %2 的学生，不合并").arg(stored.size()).arg(number);
    } else if (m_leftStudents.contains(number) && stored.first().second != qMakePair(name, className)) {
        item.reason = kLeftStudentRecord.arg(number);
    } else if (m_studentsWithHistory.contains(number) && stored.size() == 1
        && stored.first().second.second != className) {
        item.reason = StudentRecords::classChangeReason();
    } else if (const QString r = refusal(m_classes, className, QStringLiteral("班级")); !r.isEmpty()) {
        item.reason = r;
    } else {
        m_firstLine.insert(keyOf(number), line);
        item.reason = creation(m_classes, m_newClasses, className, QStringLiteral("班级"));
        if (stored.isEmpty()) {
            item.status = ImportItem::New;
        } else {
            item.stored = studentValue(stored.first().second.first, stored.first().second.second);
            item.oldValue = stored.first().second.first + QStringLiteral(" / ") + stored.first().second.second;
            item.status
                = stored.first().second == qMakePair(name, className) ? ImportItem::Unchanged : ImportItem::Change;
        }
    }
    push(std::move(item), cells);
}

void ImportPlan::addAssignment(const QStringList& cells, int line, const TeachingAssignment& a)
{
    ImportItem item;
    item.line = line;
    item.number = a.teacher;
    item.second = a.className;
    item.third = a.subject;
    item.fourth = a.term;
    const QString key = TeachingAssignments::key(a);
    const RowKey rowKey = keyOf(a.teacher, a.className, a.subject, a.term);
    if (a.teacher.isEmpty() || a.className.isEmpty() || a.subject.isEmpty() || a.term.isEmpty()) {
        item.reason = QStringLiteral("缺少%1").arg(a.teacher.isEmpty() ? QStringLiteral("教师")
                : a.className.isEmpty()                                ? QStringLiteral("班级")
                : a.subject.isEmpty()                                  ? QStringLiteral("科目")
                                                                       : QStringLiteral("学期"));
    } else if (!m_teachers.contains(a.teacher)) { // an import never makes an account
        item.reason = QStringLiteral("教师不存在：%1（请先在用户管理中添加该账号）").arg(a.teacher);
    } else if (const QString r = refusal(m_classes, a.className, QStringLiteral("班级")); !r.isEmpty()) {
        item.reason = r;
    } else if (const QString r = refusal(m_subjects, a.subject, QStringLiteral("科目")); !r.isEmpty()) {
        item.reason = r;
    } else if (const QString r = refusal(m_terms, a.term, QStringLiteral("学期")); !r.isEmpty()) {
        item.reason = r;
    } else if (const auto met = m_firstLine.constFind(rowKey); met != m_firstLine.cend()) {
        item.status = ImportItem::Unchanged;
        item.reason = QStringLiteral("文件中重复（同第 %1 行），只保存一次").arg(*met);
    } else {
        m_firstLine.insert(rowKey, line);
        if (m_storedAssignments.contains(key)) {
            item.status = ImportItem::Unchanged;
            item.reason = QStringLiteral("已有此任课安排");
        } else {
            item.status = ImportItem::New;
            QStringList notes = { creation(m_classes, m_newClasses, a.className, QStringLiteral("班级")),
                creation(m_subjects, m_newSubjects, a.subject, QStringLiteral("科目")),
                creation(m_terms, m_newTerms, a.term, QStringLiteral("学期")) };
            notes.removeAll(QString());
            item.reason = notes.join(QStringLiteral("；"));
        }
    }
    push(std::move(item), cells);
}

void ImportPlan::push(ImportItem item, const QStringList& cells)
{
    ++m_counts[item.status];
    if (item.status == ImportItem::Refused) {
        // A class sheet's row is refused once, with the reason of each of its subjects.
        if (m_refused.size() > 0 && m_refused.lineAt(m_refused.size() - 1) == item.line)
            m_refused.addToLastReason(QStringLiteral("；") + item.second + u'：' + item.reason);
        else
            m_refused.append(cells, item.reason, item.line);
    }
    if (item.status == ImportItem::New || item.status == ImportItem::Change) {
        if (ScoreMarks::words().contains(item.newValue) && m_kind != ImportKind::Students
            && m_kind != ImportKind::Assignments)
            ++m_marks[item.newValue];
        if (item.examId == 0 && m_kind != ImportKind::Students && m_kind != ImportKind::Assignments
            && !m_termsWithoutExams.contains(item.third))
            m_termsWithoutExams << item.third;
    }
    m_items.append(item);
}

ImportPlan::RowKey ImportPlan::keyOf(
    const QString& a, const QString& b, const QString& c, const QString& d, qint64 exam)
{
    TextPool& pool = m_items.pool();
    return { pool.id(a), pool.id(b), pool.id(c), pool.id(d), exam };
}

QString ImportPlan::examOf(const QStringList& cells, const QString& term, ImportItem& item) const
{
    const QString name = cell(cells, m_examColumn);
    const std::optional<Exam> exam = !name.isEmpty() ? m_exams.named(term, name)
        : m_kind == ImportKind::ClassSheet           ? m_exams.chosen(term, m_examChoice)
                                                     : m_exams.mainOf(term);
    if (exam && exam->term == term) {
        item.examId = exam->id;
        item.exam = exam->name;
        return QString();
    }
    // A term without exams has its main exam only, made as 期末 when the rows are written.
    if (m_exams.ofTerm(term).isEmpty() && (name.isEmpty() || name == mainExamName())
        && m_examChoice.kind == ExamChoice::MainExam) {
        item.examId = 0;
        item.exam = mainExamName();
        return QString();
    }
    item.exam = name.isEmpty() && exam ? exam->name : name; // as the file or the box names it
    return QStringLiteral("考试不存在：%1 %2").arg(term, item.exam);
}

QList<QPair<QString, int>> ImportPlan::markCounts() const
{
    QList<QPair<QString, int>> out;
    for (const QString& word : ScoreMarks::words())
        if (const int n = m_marks.value(word); n > 0)
            out.append({ word, n });
    return out;
}

QStringList ImportPlan::termsWithoutExams() const { return m_termsWithoutExams; }

QList<QPair<QStringList, QString>> ImportPlan::refusedRows() const
{
    QList<QPair<QStringList, QString>> out;
    out.reserve(m_refused.size());
    for (qsizetype i = 0; i < m_refused.size(); ++i)
        out.append({ m_refused.cellsAt(i), m_refused.reasonAt(i) });
    return out;
}

QHash<QString, QString> ImportPlan::changedStudentClasses() const
{
    QHash<QString, QString> out;
    for (qsizetype at = 0; at < m_items.size(); ++at)
        if (m_items.statusAt(at) == ImportItem::Change) {
            const ImportItem item = m_items.at(at);
            out.insert(item.number, item.third);
        }
    return out;
}

QStringList ImportPlan::changedStudents() const
{
    QStringList out;
    for (qsizetype at = 0; at < m_items.size(); ++at)
        if (m_items.statusAt(at) == ImportItem::Change)
            out << m_items.at(at).number;
    return out;
}

StoredRows ImportPlan::readNow(
    Database& db, const QHash<QString, qint64>& madeExams, qsizetype from, qsizetype to) const
{
    if (m_kind == ImportKind::Assignments)
        return {}; // stored once however often they are added: nothing to compare
    QSet<QString> numbers, terms;
    for (qsizetype at = from, end = to < 0 ? m_items.size() : to; at < end; ++at)
        if (const ImportItem::Status status = m_items.statusAt(at);
            status == ImportItem::New || status == ImportItem::Change) {
            const ImportItem i = m_items.at(at);
            numbers.insert(i.number);
            terms.insert(i.third);
        }
    if (m_kind == ImportKind::Students)
        return storedStudents(db, numbers);
    return storedScores(db, numbers, terms, m_exams, madeExams);
}

ImportWrite ImportPlan::planWrite(
    const StoredRows& now, const QHash<QString, qint64>& madeExams, qsizetype from, qsizetype to) const
{
    ImportWrite out;
    out.scores.source = ScoreSource::Import;
    QStringList inserts;
    QList<QPair<qint64, QStringList>> updates;
    const bool students = m_kind == ImportKind::Students;
    const auto shown = [students](const QString& stored) {
        return students ? QString(stored).replace(u'\x1f', QStringLiteral(" / ")) : stored;
    };
    for (qsizetype at = from, end = to < 0 ? m_items.size() : to; at < end; ++at) {
        if (m_items.statusAt(at) != ImportItem::New && m_items.statusAt(at) != ImportItem::Change)
            continue;
        const ImportItem i = m_items.at(at);
        if (m_kind == ImportKind::Assignments) {
            out.assignments.append({ i.number, i.second, i.third, i.fourth });
            continue;
        }
        const QList<QPair<qint64, QString>> rows
            = now.value(students ? i.number : scoreKey(i.number, i.second, i.third, i.examId));
        const bool asPreviewed = i.status == ImportItem::New ? rows.isEmpty()
            : rows.size() != 1                               ? false
            : students                                       ? rows.first().second == i.stored
                                                             : sameScore(rows.first().second, i.stored);
        if (!asPreviewed) {
            if (out.conflicts.size() < kMaxConflictsKept)
                out.conflicts.append({ i.line, i.number, i.second, i.third, i.exam, i.oldValue, int(rows.size()),
                    shown(rows.value(0).second) });
            ++out.conflictCount;
        } else if (!students) {
            // A row of a term without exams is its main exam's, made before the rows are written.
            const ScoreKey key { i.number, i.second, i.third, i.examId != 0 ? i.examId : madeExams.value(i.third) };
            if (i.status == ImportItem::New)
                out.scores.changes.append({ 0, key, QString(), i.newValue });
            else
                out.scores.changes.append({ rows.first().first, key, rows.first().second, i.newValue });
        } else if (i.status == ImportItem::New) {
            inserts << QStringLiteral("(%1,%2,%3)").arg(SqlText(i.number), SqlText(i.second), SqlText(i.third));
        } else {
            updates.append({ rows.first().first, { SqlText(i.second), SqlText(i.third) } });
        }
    }
    if (!out.conflicts.isEmpty()) {
        out.scores.changes.clear();
        return out;
    }
    if (students) {
        out.statements += BatchedStatements::updates(
            QStringLiteral("学生信息"), { QStringLiteral("姓名"), QStringLiteral("所属班级") }, updates);
        out.statements += BatchedStatements::inserts(
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values "), inserts, kRowsPerInsert);
    }
    return out;
}

QStringList ImportPlan::creationStatements() const
{
    QStringList out;
    for (const QString& c : m_newClasses) {
        out << insertName(QStringLiteral("班级信息"), QStringLiteral("班级名称"), c);
        // A new class's grade as its name proposes it, as the class window would.
        if (const std::optional<int> grade = proposedGrade(c))
            out << QStringLiteral("Update 班级信息 set 年级 = %1 where 班级名称 = %2 and 年级 is null")
                       .arg(*grade)
                       .arg(SqlText(c));
    }
    for (const QString& s : m_newSubjects)
        out << insertName(QStringLiteral("科目信息"), QStringLiteral("科目名称"), s);
    for (const QString& t : m_newTerms)
        out << insertName(QStringLiteral("学期信息"), QStringLiteral("学期名称"), t);
    return out;
}

bool readInto(ImportPlan& plan, const ImportSource& source, const std::function<bool(double)>& progress, QString* error)
{
    return plan.read(source, progress, error);
}

namespace {

// Students and new classes, subjects and terms are the school's records: an administrator's.
QString schoolRecordRefusal(const ImportPlan& plan)
{
    return plan.kind() == ImportKind::Students
        ? QStringLiteral("只有管理员可以导入学生!")
        : QStringLiteral("只有管理员可以新建班级、科目或学期:请管理员先添加它们,或者不要勾选新建。");
}

// The scores of an import, a chunk at a time: each chunk's rows read again and compared with the
// preview, then written as a part of the one batch. After a conflict nothing more is written (the
// rest only compared, so that all of them are told); a refusal ends it.
void writeScores(Database& db, const ImportPlan& plan, const ScoreActor& actor, const QHash<QString, qint64>& madeExams,
    bool mayCreate, const std::function<bool(double)>& progress, int chunkRows, ImportWrite& write)
{
    ScoreChanges::BatchWriter writer(db, ScoreSource::Import, actor);
    const qsizetype count = plan.items().size();
    bool wrote = false;
    for (qsizetype from = 0; from < count; from += chunkRows) {
        const qsizetype to = std::min(count, from + chunkRows);
        const ImportWrite part = plan.planWrite(plan.readNow(db, madeExams, from, to), madeExams, from, to);
        for (const ImportConflict& c : part.conflicts)
            if (write.conflicts.size() < kMaxConflictsKept)
                write.conflicts.append(c);
        write.conflictCount += part.conflictCount;
        if (progress && !progress(double(to) / double(count))) {
            write.cancelled = true;
            return;
        }
        if (write.conflictCount > 0 || part.scores.changes.isEmpty())
            continue;
        if (!mayCreate) {
            // The scores' own refusal (a lock, a class outside the scope) says more than the right to
            // create names: the first is told. Nothing is written.
            if (write.refusal.isEmpty())
                write.refusal = ScoreChanges::refusal(db, part.scores, actor);
            continue;
        }
        if (const QString refused = writer.add(part.scores.changes); !refused.isEmpty()) {
            write.refusal = refused;
            return;
        }
        wrote = true;
    }
    if (wrote && write.conflictCount == 0)
        writer.finish();
}

} // namespace

ImportWrite writeImport(Database& db, const ImportPlan& plan, const ScoreActor& actor,
    const std::function<bool(double)>& progress, int chunkRows)
{
    db.BeginTrans();
    try {
        // Read again inside the transaction, as the entry grid does: each row is found by its key
        // as it is now, and one that another program changed or added since the preview is
        // reported instead of overwritten or stored twice. A term without exams gets its main
        // exam first, so that the rows added have theirs.
        QHash<QString, qint64> madeExams;
        for (const QString& term : plan.termsWithoutExams())
            madeExams.insert(term, ExamCatalog::ensureMainExam(db, term));
        const bool scores = plan.kind() == ImportKind::ScoresLong || plan.kind() == ImportKind::ClassSheet;
        ImportWrite write;
        if (!scores) {
            write = plan.planWrite(plan.readNow(db, madeExams), madeExams);
            if (!write.conflicts.isEmpty()) {
                db.RollbackTrans();
                return write;
            }
        }
        write.statements = plan.creationStatements() + write.statements;
        const bool mayCreate = write.statements.isEmpty() || AccountScope::read(db, actor.account).managesSchool();
        if (!mayCreate && !scores) {
            write.refusal = schoolRecordRefusal(plan);
            db.RollbackTrans();
            return write;
        }
        // A student who has left since the preview keeps their record: nothing is written.
        if (plan.kind() == ImportKind::Students) {
            write.refusal = StudentRecords::leftRefusal(db, plan.changedStudents());
            if (write.refusal.isEmpty())
                write.refusal = StudentRecords::classChangeRefusal(db, plan.changedStudentClasses());
            if (!write.refusal.isEmpty()) {
                db.RollbackTrans();
                return write;
            }
        }
        if (mayCreate)
            for (const QString& s : std::as_const(write.statements))
                db.ExeSql(s);
        if (plan.kind() == ImportKind::Assignments) {
            // Checked again against the names as they are now, the ones just created among them.
            write.assignmentsWritten = TeachingAssignments::add(db, actor.account, write.assignments);
            write.refusal = write.assignmentsWritten.refusal;
            if (!write.refusal.isEmpty()) {
                db.RollbackTrans();
                return write;
            }
        }
        if (scores) {
            // A refusal writes no score; the names created and the exams made go with it.
            writeScores(db, plan, actor, madeExams, mayCreate, progress, chunkRows, write);
            if (!mayCreate && write.conflictCount == 0 && write.refusal.isEmpty() && !write.cancelled)
                write.refusal = schoolRecordRefusal(plan);
            if (write.conflictCount > 0 || !write.refusal.isEmpty() || write.cancelled) {
                if (write.conflictCount > 0)
                    write.refusal.clear(); // the conflicts are told, and the preview made again
                db.RollbackTrans();
                return write;
            }
        }
        db.CommitTrans();
        return write;
    } catch (const DbError&) {
        db.RollbackTrans();
        throw;
    }
}

QString conflictText(const ImportConflict& c)
{
    QStringList key = { c.number, c.second, c.third, c.exam };
    key.removeAll(QString());
    const QString seen = c.seen.isEmpty() ? QStringLiteral("预览时没有") : QStringLiteral("预览时为 ") + c.seen;
    const QString now = c.nowRows == 0 ? QStringLiteral("现在没有")
        : c.nowRows == 1               ? QStringLiteral("现在为 ") + c.now
                                       : QStringLiteral("现在有 %1 条").arg(c.nowRows);
    return QStringLiteral("第 %1 行 %2：%3，%4").arg(c.line).arg(key.join(u' '), seen, now);
}
