#include "maintenance/ScoreGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QUndoCommand>

namespace {

const QColor kNotNumber(255, 170, 170);
const QColor kOutOfRange(255, 210, 120);
const QColor kConflict(200, 170, 255);
const QColor kStudentColumns(235, 235, 235);
const QColor kOverallColumns(225, 238, 250);
const QColor kMarkText(30, 60, 160);
const QColor kLockedCells(215, 215, 215);
const QColor kLockedText(90, 90, 90);
const QColor kSubmittedCells(255, 246, 214);

// One edit, paste or fill: the cells' texts before and after.
class CellEditsCommand : public QUndoCommand
{
public:
    CellEditsCommand(ScoreGridModel* model, QList<CellEdit> before, QList<CellEdit> after, const QString& label)
        : QUndoCommand(label)
        , m_model(model)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo() override { m_model->applyTexts(m_before); }
    void redo() override { m_model->applyTexts(m_after); }

private:
    ScoreGridModel* m_model;
    QList<CellEdit> m_before, m_after;
};

QString storedText(const QList<StoredScore>& rows) { return rows.size() == 1 ? rows.first().text : QString(); }

QString overallNote()
{
    return QStringLiteral("总评 = 所参加考试的加权平均：各次成绩×权重之和 ÷ 所参加考试的权重之和\n"
                          "由本学期各次考试已保存的成绩算出，不能输入；保存后重新计算。");
}

} // namespace

ScoreGridModel::ScoreGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ScoreGridModel::setContent(ScoreGridContent content)
{
    beginResetModel();
    m_content = std::move(content);
    m_texts.clear();
    m_texts.reserve(m_content.students.size() * m_content.subjects.size());
    for (const GridStudent& s : m_content.students)
        for (const QString& subject : m_content.subjects)
            m_texts.append(storedText(m_content.stored.value({ s.number, subject })));
    m_columnStates.clear();
    const qint64 exam = m_content.examId();
    for (const QString& subject : m_content.subjects)
        m_columnStates.append(m_content.states.of(exam, m_content.className, subject));
    m_changedElsewhere.clear();
    m_undo.clear();
    endResetModel();
    emit cellsChanged();
}

void ScoreGridModel::setOverall(const GridOverall& overall)
{
    if (overall.shown != m_content.overall.shown) {
        // The 总评 columns come or go: the view is rebuilt, the typed texts and undo steps stay.
        beginResetModel();
        m_content.overall = overall;
        endResetModel();
    } else {
        m_content.overall = overall;
        if (rowCount() > 0 && columnCount() > scoreColumnEnd())
            emit dataChanged(index(0, scoreColumnEnd()), index(rowCount() - 1, columnCount() - 1));
    }
}

void ScoreGridModel::setShown(ScoreShown shown)
{
    m_shown = shown;
    if (rowCount() > 0 && columnCount() > kFirstScoreColumn)
        emit dataChanged(index(0, kFirstScoreColumn), index(rowCount() - 1, columnCount() - 1));
}

void ScoreGridModel::setFullMarks(const FullMarks& marks)
{
    m_content.fullMarks = marks;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit cellsChanged();
}

int ScoreGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_content.students.size());
}

int ScoreGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : scoreColumnEnd() + (m_content.overall.shown ? int(m_content.subjects.size()) : 0);
}

QString ScoreGridModel::subject(int column) const
{
    const int at = column - kFirstScoreColumn;
    const int n = int(m_content.subjects.size());
    return m_content.subjects.value(at < n ? at : at - n);
}

bool ScoreGridModel::isScoreCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= kFirstScoreColumn && column < scoreColumnEnd();
}

bool ScoreGridModel::isOverallCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= scoreColumnEnd() && column < columnCount();
}

bool ScoreGridModel::isEditable(int row, int column) const
{
    return isScoreCell(row, column) && loaded(row, column).size() <= 1 && !isClosed(column);
}

EntryState ScoreGridModel::state(int column) const
{
    if (column < kFirstScoreColumn || column >= scoreColumnEnd())
        return EntryState::Entering;
    return m_columnStates.value(column - kFirstScoreColumn, EntryState::Entering);
}

bool ScoreGridModel::isClosed(int column) const
{
    const EntryState s = state(column);
    return s == EntryState::Locked || (s == EntryState::Submitted && !m_scope.isAdministrator())
        || !m_scope.mayWrite(m_content.className, subject(column), m_content.term);
}

QString ScoreGridModel::closedNote(int column) const
{
    if (!isClosed(column))
        return QString();
    if (const QString why = m_scope.writeRefusal(m_content.className, subject(column), m_content.term); !why.isEmpty())
        return why;
    const EntryStateRow* row = m_content.states.row(m_content.examId(), m_content.className, subject(column));
    return ScoreStates::refusalText(*row, m_content.term + u' ' + m_content.examName());
}

QList<StoredScore> ScoreGridModel::loaded(int row, int column) const
{
    if (!isScoreCell(row, column))
        return {};
    return m_content.stored.value({ m_content.students[row].number, subject(column) });
}

QString ScoreGridModel::text(int row, int column) const
{
    if (column == 0 && row >= 0 && row < rowCount())
        return m_content.students[row].number;
    if (column == 1 && row >= 0 && row < rowCount())
        return m_content.students[row].name;
    if (isOverallCell(row, column)) {
        const ExamWeights::Overall o = m_content.overall.of(m_content.students[row].number, subject(column));
        return o.score ? scoreText(*o.score) : ScoreMarks::word(o.mark);
    }
    if (!isScoreCell(row, column))
        return QString();
    if (loaded(row, column).size() > 1) {
        QStringList values;
        for (const StoredScore& s : loaded(row, column))
            values << (s.text.isEmpty() ? QStringLiteral("空") : s.text);
        return values.join(QStringLiteral(" / "));
    }
    return m_texts[slot(row, column)];
}

QString ScoreGridModel::shownText(int row, int column) const
{
    if (m_shown == ScoreShown::Score)
        return text(row, column);
    const LevelScheme& scheme = m_content.levels.forSubject(subject(column));
    if (isOverallCell(row, column)) {
        const ExamWeights::Overall o = m_content.overall.of(m_content.students[row].number, subject(column));
        return shownScore(o.score, o.mark, fullMark(column), scheme, m_shown);
    }
    const ScoreCellCheck k = check(row, column);
    if (k.state == ScoreCellCheck::Valid || k.state == ScoreCellCheck::OutOfRange)
        return shownScore(k.value, ScoreMark::None, fullMark(column), scheme, m_shown);
    return text(row, column);
}

double ScoreGridModel::fullMark(int column) const { return m_content.fullMarks.of(subject(column)); }

ScoreCellCheck ScoreGridModel::check(int row, int column) const
{
    if (!isEditable(row, column))
        return {};
    return checkGridCell(m_texts[slot(row, column)], fullMark(column));
}

bool ScoreGridModel::isChanged(int row, int column) const
{
    return isEditable(row, column) && !sameScore(m_texts[slot(row, column)], storedText(loaded(row, column)));
}

QString ScoreGridModel::conflictNote(int row, int column) const
{
    const QList<StoredScore> rows = loaded(row, column);
    if (rows.size() > 1)
        return QStringLiteral(
            "冲突：此学生此科目本次考试有 %1 条成绩（%2），不会合并；请在成绩信息管理中删去多余的记录")
            .arg(rows.size())
            .arg(text(row, column));
    return m_changedElsewhere.value(slot(row, column));
}

QVariant ScoreGridModel::data(const QModelIndex& index, int role) const
{
    const int r = index.row(), c = index.column();
    if (!index.isValid() || r >= rowCount() || c >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(r, c);
    case Qt::EditRole:
        return text(r, c);
    case Qt::ForegroundRole:
        if (isScoreCell(r, c) && state(c) == EntryState::Locked)
            return QBrush(kLockedText);
        return check(r, c).state == ScoreCellCheck::Mark ? QVariant(QBrush(kMarkText)) : QVariant();
    case Qt::BackgroundRole: {
        if (isOverallCell(r, c))
            return QBrush(kOverallColumns);
        if (!isScoreCell(r, c))
            return QBrush(kStudentColumns);
        if (!conflictNote(r, c).isEmpty())
            return QBrush(kConflict);
        const ScoreCellCheck k = check(r, c);
        if (k.state == ScoreCellCheck::NotNumber)
            return QBrush(kNotNumber);
        if (k.state == ScoreCellCheck::OutOfRange)
            return QBrush(kOutOfRange);
        if (state(c) == EntryState::Locked)
            return QBrush(kLockedCells);
        if (state(c) == EntryState::Submitted)
            return QBrush(kSubmittedCells);
        return {};
    }
    case Qt::ToolTipRole: {
        if (isOverallCell(r, c))
            return overallNote();
        if (!isScoreCell(r, c))
            return {};
        QStringList notes;
        if (const QString n = closedNote(c); !n.isEmpty())
            notes << n;
        if (const QString n = conflictNote(r, c); !n.isEmpty())
            notes << n;
        if (const QString reason = check(r, c).reason; !reason.isEmpty())
            notes << reason;
        return notes.isEmpty() ? QVariant() : QVariant(notes.join(u'\n'));
    }
    case Qt::FontRole:
        if (isChanged(r, c)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return c >= kFirstScoreColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ScoreGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool scoreColumn
        = orientation == Qt::Horizontal && section >= kFirstScoreColumn && section < scoreColumnEnd();
    if (role == Qt::ToolTipRole && scoreColumn) {
        if (const EntryStateRow* row = m_content.states.row(m_content.examId(), m_content.className, subject(section)))
            return QStringLiteral("%1：%2，%3")
                .arg(EntryStates::word(row->state), row->setBy, recordTimeShown(row->setAt));
        return {};
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (scoreColumn && state(section) != EntryState::Entering)
        return subject(section) + u'\n' + EntryStates::word(state(section));
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return QStringLiteral("学号");
    if (section == 1)
        return QStringLiteral("姓名");
    return section >= scoreColumnEnd() ? subject(section) + ExamCatalog::overallName() : subject(section);
}

Qt::ItemFlags ScoreGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ScoreGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isEditable(index.row(), index.column()))
        return false;
    edit({ { index.row(), index.column(), value.toString() } }, QStringLiteral("输入"));
    return true;
}

void ScoreGridModel::edit(const QList<CellEdit>& edits, const QString& label)
{
    QList<CellEdit> before, after;
    for (const CellEdit& e : edits) {
        const QString text = gridCellText(e.text);
        if (!isEditable(e.row, e.column) || m_texts[slot(e.row, e.column)] == text)
            continue;
        before.append({ e.row, e.column, m_texts[slot(e.row, e.column)] });
        after.append({ e.row, e.column, text });
    }
    if (!after.isEmpty())
        m_undo.push(new CellEditsCommand(this, std::move(before), std::move(after), label));
}

void ScoreGridModel::applyTexts(const QList<CellEdit>& edits)
{
    if (edits.isEmpty())
        return;
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const CellEdit& e : edits) {
        m_texts[slot(e.row, e.column)] = e.text;
        top = std::min(top, e.row);
        bottom = std::max(bottom, e.row);
        left = std::min(left, e.column);
        right = std::max(right, e.column);
    }
    emit dataChanged(index(top, left), index(bottom, right));
    emit cellsChanged();
}

void ScoreGridModel::markChangedElsewhere(int row, int column, const QList<StoredScore>& now)
{
    if (!isScoreCell(row, column))
        return;
    const QString was = storedText(loaded(row, column));
    const QString is = now.isEmpty() ? QStringLiteral("（已删除）")
        : now.size() > 1             ? QStringLiteral("%1 条记录").arg(now.size())
                                     : (now.first().text.isEmpty() ? QStringLiteral("空") : now.first().text);
    m_changedElsewhere.insert(slot(row, column),
        QStringLiteral("载入后已被别人修改：%1 → %2").arg(was.isEmpty() ? QStringLiteral("（无）") : was, is));
    // What is stored now becomes what the cell is compared with: a second save writes the grid's value.
    m_content.stored[{ m_content.students[row].number, subject(column) }] = now;
    emit dataChanged(index(row, column), index(row, column));
}

int ScoreGridModel::countCells(const std::function<bool(int, int)>& counts) const
{
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = kFirstScoreColumn; c < scoreColumnEnd(); ++c)
            n += counts(r, c) ? 1 : 0;
    return n;
}

int ScoreGridModel::changedCount() const
{
    return countCells([this](int r, int c) { return isChanged(r, c); });
}

int ScoreGridModel::notNumberCount() const
{
    return countCells([this](int r, int c) { return check(r, c).state == ScoreCellCheck::NotNumber; });
}

int ScoreGridModel::outOfRangeCount() const
{
    return countCells([this](int r, int c) { return check(r, c).state == ScoreCellCheck::OutOfRange; });
}

QList<QPoint> ScoreGridModel::changedOutOfRange() const
{
    QList<QPoint> cells;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = kFirstScoreColumn; c < scoreColumnEnd(); ++c)
            if (isChanged(r, c) && check(r, c).state == ScoreCellCheck::OutOfRange)
                cells.append(QPoint(c, r));
    return cells;
}
