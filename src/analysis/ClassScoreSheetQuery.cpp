#include "analysis/ClassScoreSheetQuery.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/ExamWeights.h"
#include "data/SchoolSettings.h"
#include "data/SqlDialect.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <QHash>

#include <algorithm>

namespace {

enum ScoreColumn { Number, Name, Subject, Score, Mark, ExamId };

// The rows of the term that the choice of exam stands for (for 总评: of every exam of the term) of
// the students who were in the class then, of those the account reads.
QString classTermFilter(const QString& className, const QString& term, const QString& examRows, const QString& scope)
{
    return QStringLiteral(" WHERE (")
        + ClassHistory::inClassesInTerm(
            QStringLiteral("c.学号"), QStringLiteral("c.所属班级"), term, ClassHistory::Classes::one(className))
        + QStringLiteral(" and 学期信息=") + SqlText(term) + QStringLiteral(") and ") + examRows
        + (scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope);
}

// One key column of the score rows as numbers: each row's text as the id of that text (-1 for a
// null), the texts by id, and the id of each text.
struct TextIds
{
    std::vector<int> ofRow;
    QList<QString> texts;
    QHash<QString, int> idOf;

    TextIds(const ColumnStore& values, int column)
    {
        ofRow.resize(std::size_t(values.rowCount()));
        if (values.only(column, ColumnStore::Kind::Text)) { // the usual case: the store's own numbering
            for (int t = 0; t < values.textCount(column); ++t)
                texts << values.text(column, t);
            for (int r = 0; r < values.rowCount(); ++r)
                ofRow[std::size_t(r)]
                    = values.kind(r, column) == ColumnStore::Kind::Text ? values.textIndex(r, column) : -1;
        } else {
            QHash<QString, int> seen;
            for (int r = 0; r < values.rowCount(); ++r) {
                const QVariant v = values.value(r, column);
                if (Value::isNull(v)) {
                    ofRow[std::size_t(r)] = -1;
                    continue;
                }
                const QString text = Value::text(v);
                auto at = seen.constFind(text);
                if (at == seen.constEnd()) {
                    at = seen.insert(text, int(texts.size()));
                    texts << text;
                }
                ofRow[std::size_t(r)] = *at;
            }
        }
        for (int t = 0; t < texts.size(); ++t)
            idOf.insert(texts[t], t);
    }

    // The id a lookup by this text finds, or -1.
    int find(const QString& text) const { return idOf.value(text, -1); }
};

// A group of the sheet: its texts, null or not.
struct GroupValue
{
    QString text;
    bool isNull = false;
};

struct Groups
{
    QList<GroupValue> subjects;
    QList<std::pair<GroupValue, GroupValue>> students;
};

// The groups of the score rows in SQLite's order: null first, then texts by their UTF-8 bytes.
Groups groupsFromScoreRows(const TextIds& numbers, const TextIds& names, const TextIds& subjects)
{
    const auto bytesOf = [](const TextIds& ids) {
        std::vector<QByteArray> out;
        for (const QString& t : ids.texts)
            out.push_back(t.toUtf8());
        return out;
    };
    const std::vector<QByteArray> numberBytes = bytesOf(numbers), nameBytes = bytesOf(names),
                                  subjectBytes = bytesOf(subjects);
    const auto compareIds = [](const std::vector<QByteArray>& bytes, int a, int b) {
        if (a < 0 || b < 0)
            return int(b < 0) - int(a < 0);
        return bytes[std::size_t(a)].compare(bytes[std::size_t(b)]);
    };
    const auto value = [](const TextIds& ids, int id) {
        return id < 0 ? GroupValue { QString(), true } : GroupValue { ids.texts[id], false };
    };

    std::vector<int> subjectIds(subjects.ofRow);
    std::sort(subjectIds.begin(), subjectIds.end(), [&](int a, int b) { return compareIds(subjectBytes, a, b) < 0; });
    subjectIds.erase(std::unique(subjectIds.begin(), subjectIds.end()), subjectIds.end());

    std::vector<std::pair<int, int>> studentIds;
    studentIds.reserve(numbers.ofRow.size());
    for (std::size_t r = 0; r < numbers.ofRow.size(); ++r)
        studentIds.emplace_back(numbers.ofRow[r], names.ofRow[r]);
    std::sort(studentIds.begin(), studentIds.end(), [&](const auto& a, const auto& b) {
        if (const int c = compareIds(numberBytes, a.first, b.first))
            return c < 0;
        return compareIds(nameBytes, a.second, b.second) < 0;
    });
    studentIds.erase(std::unique(studentIds.begin(), studentIds.end()), studentIds.end());

    Groups g;
    for (int id : subjectIds)
        g.subjects << value(subjects, id);
    for (const auto& [number, name] : studentIds)
        g.students << std::pair { value(numbers, number), value(names, name) };
    return g;
}

GroupValue groupValue(const QVariant& v) { return { Value::text(v), Value::isNull(v) }; }

Groups groupsFromServer(const QString& where)
{
    Groups g;
    RecordsetPtr subjects = reportDb().OpenRecordset(
        QStringLiteral("SELECT 科目名称 From dbo.viw成绩 c") + where + QStringLiteral(" GROUP BY 科目名称 "));
    for (int r = 0; r < subjects->RecordCount(); ++r)
        g.subjects << groupValue(subjects->valueAt(r, 0));
    subjects->Close();
    RecordsetPtr students = reportDb().OpenRecordset(
        QStringLiteral("SELECT 学号, 姓名 From dbo.viw成绩 c") + where + QStringLiteral(" GROUP BY 学号, 姓名 "));
    for (int r = 0; r < students->RecordCount(); ++r)
        g.students << std::pair { groupValue(students->valueAt(r, 0)), groupValue(students->valueAt(r, 1)) };
    students->Close();
    return g;
}

// The subject columns in the school's order; those it does not know keep their place after them.
void arrangeSubjects(QList<GroupValue>& subjects, const SubjectOrder& order)
{
    QStringList names;
    for (const GroupValue& s : subjects)
        names << s.text;
    const QStringList arranged = order.arranged(names);
    QList<GroupValue> out;
    for (const QString& name : arranged)
        for (qsizetype i = 0; i < subjects.size(); ++i)
            if (subjects[i].text == name) {
                out << subjects.takeAt(i);
                break;
            }
    subjects = out;
}

// How the 总评 of a cell is computed from the student's exams of the term.
struct OverallRule
{
    ExamWeights weights;
    qint64 mainExam = 0; // the exam of a row without one
    bool cheatingAsZero = false;
};

// The cell of each (number, name, subject) as a lookup of it finds it: the first row, its key
// compared as text; a row with a null key is found by no lookup. For 总评 the first row of each
// exam counts, and the cell is their weighted mean.
class SheetCells
{
public:
    struct Cell
    {
        std::optional<double> score;
        ScoreMark mark = ScoreMark::None;
    };

    SheetCells(const ColumnStore& values, const TextIds& numbers, const TextIds& names, const TextIds& subjects,
        const OverallRule* overall)
    {
        QHash<quint64, QList<ExamWeights::Sitting>> sittings;
        for (int r = 0; r < values.rowCount(); ++r) {
            const int n = numbers.ofRow[std::size_t(r)], m = names.ofRow[std::size_t(r)],
                      s = subjects.ofRow[std::size_t(r)];
            if (n < 0 || m < 0 || s < 0)
                continue;
            const quint64 k = key(n, m, s);
            const Cell cell { sheetCellScore(values.value(r, Score)), ScoreMarks::fromStored(values.value(r, Mark)) };
            if (!overall) {
                if (!m_cells.contains(k))
                    m_cells.insert(k, cell);
                continue;
            }
            const QVariant examId = values.value(r, ExamId);
            const qint64 exam = Value::isNumber(examId) ? examId.toLongLong() : overall->mainExam;
            QList<ExamWeights::Sitting>& sat = sittings[k];
            if (std::none_of(sat.cbegin(), sat.cend(), [&](const ExamWeights::Sitting& x) { return x.exam == exam; }))
                sat << ExamWeights::Sitting { exam, cell.score, cell.mark };
        }
        for (auto it = sittings.cbegin(); it != sittings.cend(); ++it) {
            const QString& subject = subjects.texts[int(it.key() & kPart)];
            const ExamWeights::Overall o = overall->weights.overall(subject, it.value(), overall->cheatingAsZero);
            m_cells.insert(it.key(), Cell { o.score, o.mark });
        }
    }
    Cell find(int number, int name, int subject) const
    {
        if (number < 0 || name < 0 || subject < 0)
            return {};
        return m_cells.value(key(number, name, subject));
    }

private:
    static constexpr quint64 kPart = (quint64(1) << 21) - 1;
    static quint64 key(int number, int name, int subject)
    {
        return (quint64(quint32(number)) << 42) | (quint64(quint32(name)) << 21) | quint64(quint32(subject));
    }
    QHash<quint64, Cell> m_cells;
};

} // namespace

std::optional<double> sheetCellScore(const QVariant& stored)
{
    if (Value::isNumber(stored))
        return stored.toDouble();
    bool ok = false;
    const double score = Value::text(stored).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(score) : std::nullopt;
}

ClassScoreSheetData queryClassScoreSheet(
    const QString& className, const QString& term, const ExamChoice& exam, SheetGroupOrder order)
{
    if (order == SheetGroupOrder::Automatic)
        order
            = reportDb().dialect() == SqlDialect::Sqlite ? SheetGroupOrder::FromScoreRows : SheetGroupOrder::FromServer;
    const ExamCatalog exams = ExamCatalog::read(reportDb());
    std::optional<OverallRule> overall;
    if (exam.kind == ExamChoice::Overall) {
        const std::optional<Exam> main = exams.mainOf(term);
        overall = OverallRule { ExamWeights::read(reportDb(), exams, term), main ? main->id : 0,
            SchoolSettings::cheatingCountsAsZero(reportDb()) };
    }
    const QString where = classTermFilter(className, term, exams.rowsOfChoice(term, exam, QStringLiteral("c")),
        currentScope().readConditionInClass(QStringLiteral("c"), className));
    RecordsetPtr rows = reportDb().OpenRecordset(
        QStringLiteral("SELECT 学号, 姓名, 科目名称, 分数, 成绩标记, 考试编号 From dbo.viw成绩 c") + where);
    const ColumnStore& values = rows->storedValues();
    const TextIds numbers(values, Number), names(values, Name), subjects(values, Subject);
    Groups groups = order == SheetGroupOrder::FromServer ? groupsFromServer(where)
                                                         : groupsFromScoreRows(numbers, names, subjects);
    arrangeSubjects(groups.subjects, SubjectOrder::read(reportDb()));
    const SheetCells cells(values, numbers, names, subjects, overall ? &*overall : nullptr);

    ClassScoreSheetData sheet;
    if (overall)
        sheet.notice = overall->weights.missingNotice(term);
    QList<int> subjectIds;
    for (const GroupValue& s : groups.subjects) {
        sheet.subjects << s.text;
        subjectIds << subjects.find(s.text); // a null subject is looked up as the empty text
    }
    sheet.students.reserve(groups.students.size());
    for (const auto& [number, name] : groups.students) {
        ClassScoreSheetData::Student st { number.text, name.text, {}, 0, 0, {} };
        const int n = numbers.find(number.text), m = names.find(name.text);
        st.scores.reserve(subjectIds.size());
        st.marks.reserve(subjectIds.size());
        for (int s : subjectIds) {
            const SheetCells::Cell cell = cells.find(n, m, s);
            st.scores << cell.score;
            st.marks << (cell.score ? ScoreMark::None : cell.mark);
            if (cell.score) {
                st.total += *cell.score;
                ++st.scored;
            }
        }
        sheet.students << std::move(st);
    }
    rows->Close();
    return sheet;
}
