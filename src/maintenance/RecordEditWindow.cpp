#include "maintenance/RecordEditWindow.h"

#include "data/Accounts.h"
#include "data/ClassGrade.h"
#include "data/Database.h"
#include "data/ExamRecords.h"
#include "data/NameReferences.h"
#include "data/PasswordHash.h"
#include "data/ScoreChanges.h"
#include "data/ScoreMark.h"
#include "data/StudentRecords.h"
#include "data/TeachingAssignments.h"
#include "data/Value.h"
#include "maintenance/AccountEditPart.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/ScoreGridData.h"
#include "maintenance/ScoreStatements.h"
#include "maintenance/StudentEditPart.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/NumberText.h"
#include "shell/QueryValue.h"
#include "shell/TextStart.h"
#include "shell/Twips.h"
#include "shell/WindowFit.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The exam kind's fields in order.
enum ExamField { ExamName, ExamTerm, ExamKind, ExamDate, ExamOrder, ExamMain };
// The score kind's fields in order, and what readStored adds after them.
enum ScoreField { ScoreStudent, ScoreSubject, ScoreTerm, ScoreValue, StoredExam, StoredMark };
// The account kind's fields in order.
enum AccountField { AccountName, AccountPassword, AccountRoleWord };
// The student kind's fields in order.
enum StudentField { StudentNumber, StudentName, StudentClass };

constexpr int kButtonWidth = 1095, kButtonHeight = 300, kButtonGap = 90, kBottomMargin = 150;
constexpr int kReadOnlyNoteHeight = 420; // twips the window grows by for the line saying why it is read-only

void setControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        control->setProperty("Text", text);
}

QWidget* makeFieldControl(const RecordField& f, QWidget* parent)
{
    QWidget* control = nullptr;
    if (f.input == RecordField::Combo) {
        auto* combo = new DataCombo(parent);
        combo->setDataSource(QString::fromUtf8(f.dataSource));
        if (f.dataSourceOf) // made as the box fills, where a failing read is reported
            combo->setDataSourceOf(f.dataSourceOf);
        if (f.fixedItems)
            combo->combo()->addItems(f.fixedItems());
        combo->setGeometry(twRect(f.left, f.top, f.width, 300));
        control = combo;
    } else {
        auto* edit = new QLineEdit(f.secret ? QString() : QString::fromUtf8(f.column), parent);
        edit->setGeometry(twRect(f.left, f.top, f.width, 285));
        keepTextStartInView(edit);
        control = edit;
    }
    control->setObjectName(QString::fromUtf8(f.control));
    if (f.required)
        control->setProperty("Tag", QStringLiteral("1"));
    return control;
}

// The caption label stands to the left of its control, right-aligned against it. Where the
// designed place leaves the label too little room before the window's edge, it keeps the edge
// margin (where the note stands) and the control gives up the difference at its left end.
void placeLabel(QLabel* label, QWidget* control)
{
    label->adjustSize();
    const int gap = tw(60), margin = tw(kCaptionEdgeMarginTwips);
    if (const int shortBy = margin + label->width() + gap - control->x(); shortBy > 0)
        control->setGeometry(control->geometry().adjusted(shortBy, 0, 0, 0));
    label->move(control->x() - gap - label->width(), control->y() + (control->height() - label->height()) / 2);
}

bool isYearText(const QString& text)
{
    static const QRegularExpression year(QStringLiteral("^(19|20)\\d\\d$"));
    return text.isEmpty() || year.match(text).hasMatch();
}

bool isMarkWord(const QString& text) { return ScoreMarks::words().contains(text); }

// 1 … 9999: an order within a term, as the INT column holds it.
bool isWholeNumberText(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    return digits.match(text).hasMatch() && text.toInt() >= 1;
}

bool isDateText(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return text.isEmpty()
        || (shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid());
}

} // namespace

RecordEditWindow::RecordEditWindow(const RecordKind& kind, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(kind.editName());
    setWindowTitle(QString::fromUtf8(kind.editCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(tw(kind.clientWidth), tw(kind.clientHeight));
    fitWithinAvailableArea(this);

    if (kind.hasNote) {
        auto* note = new QLabel(QStringLiteral("(*)为必填项"), this);
        note->setObjectName(QStringLiteral("lblNote"));
        note->move(tw(120), tw(60));
    }
    // Field controls are placed in field order: the required-field check walks them in that order.
    for (int i = 0; i < kind.fields.size(); ++i) {
        const RecordField& f = kind.fields[i];
        QWidget* control = makeFieldControl(f, this);
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        placeLabel(label, control);
        m_controls << control;
    }

    if (kind.rule == RecordKind::Score) {
        // The score's exam, on a row of its own below the term; it lists the typed term's exams.
        m_examBox = new ExamBox(ExamBox::ExamsOnly, this);
        m_examBox->setObjectName(QStringLiteral("cboExam"));
        m_examBox->setGeometry(twRect(1320, 1200, 1935, 300));
        auto* label = new QLabel(QStringLiteral("考试"), this);
        label->setObjectName(QStringLiteral("lblExam"));
        placeLabel(label, m_examBox);
        auto* term = qobject_cast<DataCombo*>(m_controls[ScoreTerm]);
        connect(term, &DataCombo::Change, this, [this, term] { m_examBox->setTerm(term->Text().trimmed(), m_exams); });
    }

    if (kind.rule == RecordKind::Account)
        m_account = new AccountEditPart(this, qobject_cast<DataCombo*>(m_controls[AccountRoleWord]));

    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(8.25);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(verdana);
        b->setAutoDefault(false);
        return b;
    };
    cmdAddNew = button("cmdAddNew", QStringLiteral("添加(&A)"));
    cmdSave = button("cmdSave", QStringLiteral("保存(&S)"));
    cmdDelData = button("cmdDelData", QStringLiteral("删除(&D)"));
    cmdClose = button("cmdClose", QStringLiteral("关闭(&C)"));

    if (kind.rule == RecordKind::Student) {
        m_student = new StudentEditPart(this);
        for (QPushButton* b : m_student->buttons())
            b->setFont(verdana);
        // The stored class follows the change, so that a later 保存 finds the record as loaded.
        connect(m_student, &StudentEditPart::classChanged, this, [this](const QString& className) {
            setControlText(m_controls[StudentClass], className);
            if (m_loaded.size() > StudentClass)
                m_loaded[StudentClass] = className;
        });
    }
    placeButtonRow();

    // Tab follows the layout: the fields top to bottom and, on one row, left to right (the class
    // window's major stands left of its name), then the buttons as they stand.
    QList<QWidget*> tabOrder = m_controls;
    if (m_examBox)
        tabOrder << m_examBox;
    if (m_account)
        tabOrder += m_account->controls();
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
        [](const QWidget* a, const QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    m_firstField = tabOrder.first();
    if (m_student)
        for (QPushButton* b : m_student->buttons())
            tabOrder << b;
    tabOrder += { cmdAddNew, cmdSave, cmdDelData, cmdClose };
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    for (int i = 0; i < kind.fields.size(); ++i)
        if (kind.fields[i].check == RecordField::Year && kind.uniqueField >= 0)
            if (auto* name = qobject_cast<QLineEdit*>(m_controls[kind.uniqueField]))
                connect(name, &QLineEdit::editingFinished, this, [this, name, year = m_controls[i]] {
                    const std::optional<int> proposed = proposedGrade(name->text());
                    if (proposed && controlText(year).trimmed().isEmpty())
                        setControlText(year, QString::number(*proposed));
                });

    if (kind.rule == RecordKind::Exam) {
        // Boxes left empty take what the name and the term propose; what the user typed stays.
        auto* name = qobject_cast<QLineEdit*>(m_controls[ExamName]);
        connect(name, &QLineEdit::editingFinished, this, [this, name] {
            if (controlText(m_controls[ExamKind]).trimmed().isEmpty())
                setControlText(m_controls[ExamKind], ExamRecords::proposedKind(name->text().trimmed()));
        });
        auto* term = qobject_cast<DataCombo*>(m_controls[ExamTerm]);
        connect(term, &DataCombo::NoDataOpenForm, this, [this, term] {
            const QString picked = term->Text().trimmed();
            if (!picked.isEmpty() && controlText(m_controls[ExamOrder]).trimmed().isEmpty())
                guarded([&] {
                    setControlText(
                        m_controls[ExamOrder], QString::number(ExamRecords::nextOrder(gCurrentDb.get(), picked)));
                });
        });
    }

    connect(cmdClose, &QPushButton::clicked, this, &RecordEditWindow::closeWindow);
    connect(cmdAddNew, &QPushButton::clicked, this, &RecordEditWindow::addNewRecord);
    connect(cmdSave, &QPushButton::clicked, this, &RecordEditWindow::saveRecord);
    connect(cmdDelData, &QPushButton::clicked, this, &RecordEditWindow::deleteRecord);
    registerForm(this);
}

// The fields outlive this part of the window (QWidget deletes its children later), and the one that
// has the focus reports leaving it as it goes: no proposal may then reach the fields already gone.
RecordEditWindow::~RecordEditWindow()
{
    for (QWidget* control : std::as_const(m_controls))
        disconnect(control, nullptr, this, nullptr);
}

void RecordEditWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Loading when shown, not on each activation: coming back from a message box or another
    // program must not overwrite what the user typed. The combos have filled their lists by now.
    m_firstField->setFocus(Qt::OtherFocusReason);
    if (m_examBox)
        guarded([this] {
            m_exams = ExamCatalog::read(gCurrentDb.get());
            m_examBox->setTerm(controlText(m_controls[ScoreTerm]).trimmed(), m_exams);
        });
    guarded([this] { showWritesOfRole(); });
    if (m_tag.isEmpty()) {
        cmdSave->setEnabled(false);
        cmdDelData->setEnabled(false);
        ClearControls(this);
        if (m_account)
            m_account->clear();
        if (m_student)
            m_student->clear();
        placeButtonRow();
        return;
    }
    guarded([this] { loadRecord(); });
    placeButtonRow();
}

void RecordEditWindow::placeButtonRow()
{
    // The four buttons keep their places whether shown or not; the part's buttons that are shown
    // stand before them, the row centred as a whole.
    QList<QPushButton*> extras;
    if (m_student)
        for (QPushButton* b : m_student->buttons())
            if (!b->isHidden())
                extras << b;
    QList<std::pair<QPushButton*, int>> row; // button, width in twips
    for (QPushButton* b : extras)
        row.append({ b, std::max(kButtonWidth, b->sizeHint().width() * 15) });
    for (QPushButton* b : { cmdAddNew, cmdSave, cmdDelData, cmdClose })
        row.append({ b, kButtonWidth });
    int rowWidth = kButtonGap * int(row.size() - 1);
    for (const auto& [b, width] : row)
        rowWidth += width;
    int left = (m_kind.clientWidth - rowWidth) / 2;
    const int top = m_kind.clientHeight - kButtonHeight - kBottomMargin;
    for (const auto& [b, width] : row) {
        b->setGeometry(twRect(left, top, width, kButtonHeight));
        left += width + kButtonGap;
    }
}

void RecordEditWindow::showWritesOfRole()
{
    // What the account may not write is not offered; the writes check it again.
    const AccountScope scope = currentScope();
    const bool writes = m_kind.rule == RecordKind::Score ? scope.changesScores() : scope.managesSchool();
    for (QPushButton* b : { cmdAddNew, cmdSave, cmdDelData })
        b->setVisible(writes);
    m_managesSchool = scope.managesSchool();
}

QString RecordEditWindow::schoolRecordRefusal() const
{
    if (m_kind.rule == RecordKind::Score || m_kind.rule == RecordKind::Account || currentScope().managesSchool())
        return QString(); // scores are checked by their write path, accounts by theirs
    return QStringLiteral("只有管理员可以添加、修改或删除%1!").arg(QString::fromUtf8(m_kind.table));
}

QString RecordEditWindow::recordRefusal(const QStringList& stored) const
{
    // A student who has left keeps their record as it was, whoever asks.
    if (m_student)
        if (QString refusal = StudentRecords::leftRefusal(gCurrentDb.get(), { stored.value(StudentNumber) });
            !refusal.isEmpty())
            return refusal;
    return schoolRecordRefusal();
}

void RecordEditWindow::showReadOnly(const QString& reason)
{
    // The fields stay readable; what would write the record is not offered, deleting still is.
    for (QWidget* control : std::as_const(m_controls)) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setReadOnly(true);
        else
            control->setEnabled(false);
    }
    cmdAddNew->setEnabled(false);
    cmdSave->setEnabled(false);
    if (auto* transfer = findChild<QPushButton*>(QStringLiteral("cmdTransfer")))
        transfer->setEnabled(false); // a student who has left changes class no more
    if (!m_readOnlyNote) {
        // Below the buttons, on a line the window grows by, so that nothing else moves.
        m_readOnlyNote = new QLabel(this);
        m_readOnlyNote->setObjectName(QStringLiteral("lblReadOnly"));
        m_readOnlyNote->setWordWrap(true);
        m_readOnlyNote->setGeometry(tw(120), height(), width() - tw(240), tw(kReadOnlyNoteHeight - 60));
        setFixedSize(width(), height() + tw(kReadOnlyNoteHeight));
    }
    m_readOnlyNote->setText(reason);
    m_readOnlyNote->show();
}

QString RecordEditWindow::accountDeleteRefusal() const
{
    if (!m_account || m_tag.isEmpty())
        return QString();
    return Accounts::removeRefusal(gCurrentDb.get(), selectedId(), gUserName);
}

AccountRecord RecordEditWindow::typedAccount(qint64 id) const
{
    AccountRecord account;
    account.id = id;
    account.name = m_values.value(AccountName);
    if (!keepsStored(AccountPassword))
        account.password = m_values.value(AccountPassword);
    account.role = m_account->role().value_or(AccountRole::SubjectTeacher);
    account.scope = m_account->scope();
    return account;
}

void RecordEditWindow::loadRecord()
{
    QStringList values;
    if (readStored(&values)) {
        for (int i = 0; i < m_controls.size(); ++i)
            if (!m_kind.fields[i].secret)
                setControlText(m_controls[i], values[i]);
        if (m_examBox) {
            // A mark shows as its word in the score box; a row without an exam is its term's main exam's.
            const ScoreMark mark = ScoreMarks::fromStored(values[StoredMark]);
            if (mark != ScoreMark::None && values[ScoreValue].isEmpty())
                setControlText(m_controls[ScoreValue], ScoreMarks::word(mark));
            m_examBox->setChoice(
                values[StoredExam].isEmpty() ? ExamChoice::main() : ExamChoice::of(values[StoredExam].toLongLong()));
        }
        if (m_account) {
            // An account from before the roles is an administrator.
            if (values[AccountRoleWord].isEmpty())
                setControlText(m_controls[AccountRoleWord], AccountRoles::word(AccountRole::Administrator));
            m_account->load(values[AccountName]);
        }
    }
    if (m_student) {
        if (values.isEmpty())
            m_student->clear(); // the record is gone
        else
            m_student->load(selectedId(), values.value(StudentNumber), m_managesSchool);
        if (const QString left = StudentRecords::leftRefusal(gCurrentDb.get(), { values.value(StudentNumber) });
            !left.isEmpty())
            showReadOnly(left);
    }
    m_loaded = values;
}

bool RecordEditWindow::readStored(QStringList* texts) const
{
    texts->clear();
    RecordsetPtr rs
        = gCurrentDb->OpenRecordset(RecordSql::load(m_kind, m_tag), CursorType::Keyset, LockType::Optimistic);
    const bool found = !rs->Eof() && !rs->Bof();
    if (found) {
        for (const RecordField& f : m_kind.fields)
            *texts << Value::text(rs->value(QString::fromUtf8(f.column))).trimmed();
        if (m_kind.rule == RecordKind::Score) // the row's exam and mark: a save writes over them too
            *texts << Value::text(rs->value(QStringLiteral("考试编号")))
                   << Value::text(rs->value(QStringLiteral("成绩标记"))).trimmed();
    }
    rs->Close();
    return found;
}

bool RecordEditWindow::fieldsAreValid()
{
    if (!CheckRequired(this))
        return false;
    for (int i = 0; i < m_controls.size(); ++i) {
        const RecordField& f = m_kind.fields[i];
        const QString text = controlText(m_controls[i]);
        QString refusal;
        if (f.check == RecordField::NotBlank && text.trimmed().isEmpty() && !keepsStored(i))
            refusal = QStringLiteral("必填项 ") + QString::fromUtf8(f.column) + QStringLiteral(" 不能为空!");
        else if (f.check == RecordField::Number && isMarkWord(text))
            ; // a score may be a mark instead: 缺考, 免考, 缓考, 作弊
        else if (f.check == RecordField::Number && !IsNumberText(text))
            refusal = QStringLiteral("必须填写数字!");
        else if (f.check == RecordField::Number && !text.isEmpty())
            refusal = numberEntryRefusal(text);
        else if (f.check == RecordField::Year && !isYearText(text.trimmed()))
            refusal = QString::fromUtf8(f.column) + QStringLiteral("必须是四位数的入学年份(如 2024),或者留空!");
        else if (f.check == RecordField::WholeNumber && !isWholeNumberText(text.trimmed()))
            refusal = QString::fromUtf8(f.column) + QStringLiteral("必须是 1 至 9999 之间的整数!");
        else if (f.check == RecordField::Date && !isDateText(text.trimmed()))
            refusal
                = QString::fromUtf8(f.column) + QStringLiteral("必须是 yyyy-MM-dd 格式的日期(如 2024-06-28),或者留空!");
        else if (f.fixedItems && !text.trimmed().isEmpty() && !f.fixedItems().contains(text.trimmed()))
            refusal = QString::fromUtf8(f.column) + QStringLiteral("只能是以下之一:")
                + f.fixedItems().join(QStringLiteral("、")) + u'!';
        if (!refusal.isEmpty()) {
            ShowMsg(refusal, MsgStyle::Information);
            m_controls[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    m_values.clear();
    for (QWidget* control : m_controls)
        m_values << controlText(control).trimmed();
    return true;
}

QStringList RecordEditWindow::storedValues() const
{
    QStringList out = m_values;
    for (int i = 0; i < m_kind.fields.size(); ++i)
        if (m_kind.fields[i].secret && !keepsStored(i))
            out[i] = PasswordHash::hash(out[i]);
    return out;
}

bool RecordEditWindow::keepsStored(int field) const
{
    // A stored password is never shown: in edit mode an empty box keeps it, so that a name can
    // change without the password being typed again.
    return m_saving && m_kind.fields[field].secret && !m_tag.isEmpty()
        && controlText(m_controls[field]).trimmed().isEmpty();
}

QList<int> RecordEditWindow::keptFields() const
{
    QList<int> kept;
    for (int i = 0; i < m_controls.size(); ++i)
        if (keepsStored(i))
            kept << i;
    return kept;
}

QString RecordEditWindow::duplicateRefusal(bool adding) const
{
    const int unique = m_kind.uniqueField;
    if (unique < 0)
        return QString();
    const QString value = m_values.value(unique);
    // Saving an unchanged value makes no new duplicate: records already doubled elsewhere stay editable.
    if (!adding && m_loaded.value(unique) == value)
        return QString();
    RecordsetPtr rs = gCurrentDb->OpenRecordset(
        RecordSql::findOther(m_kind, value, adding ? QString() : m_tag), CursorType::Keyset, LockType::Optimistic);
    QString refusal;
    if (!rs->Eof())
        refusal = QStringLiteral("%1中已有%2为“%3”的记录(ID=%4),不允许重复!")
                      .arg(QString::fromUtf8(m_kind.table), QString::fromUtf8(m_kind.fields[unique].column), value,
                          Value::text(rs->value(0)));
    rs->Close();
    return refusal;
}

void RecordEditWindow::refuse(const QString& refusal, QWidget* focus)
{
    ShowMsg(refusal, MsgStyle::Information);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

qint64 RecordEditWindow::selectedId() const
{
    static const QRegularExpression selector(QStringLiteral("^\\s*ID\\s*=\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch m = selector.match(m_tag);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

qint64 RecordEditWindow::chosenExam(ExamCatalog* now) const
{
    Database& db = gCurrentDb.get();
    const QString term = m_values.value(ScoreTerm);
    *now = ExamCatalog::read(db);
    const ExamChoice choice = m_examBox->choice();
    if (choice.kind == ExamChoice::OneExam) {
        const std::optional<Exam> exam = now->byId(choice.exam);
        return exam && exam->term == term ? exam->id : 0;
    }
    if (const std::optional<Exam> main = now->mainOf(term))
        return main->id;
    Exam made;
    made.id = ExamCatalog::ensureMainExam(db, term);
    made.name = made.kind = QStringLiteral("期末");
    made.term = term;
    made.main = true;
    now->add(made);
    return made.id;
}

QList<StoredScore> RecordEditWindow::storedScores(const ExamCatalog& now) const
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(
        ScoreSql::existing(m_values, now.rowsOf({ m_writeExam }, QStringLiteral("成绩信息"))));
    QList<StoredScore> stored;
    for (int i = 0; i < rs->RecordCount(); ++i)
        stored.append({ rs->valueAt(i, 0).toLongLong(),
            ScoreSql::shownValue(Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)).trimmed()) });
    rs->Close();
    return stored;
}

ScoreKey RecordEditWindow::typedKey() const
{
    return { m_values.value(ScoreStudent), m_values.value(ScoreSubject), m_values.value(ScoreTerm), m_writeExam };
}

ScoreKey RecordEditWindow::storedKey(const QStringList& stored) const
{
    const QString exam = stored.value(StoredExam);
    return { stored.value(ScoreStudent), stored.value(ScoreSubject), stored.value(ScoreTerm),
        exam.isEmpty() ? ExamCatalog::ensureMainExam(gCurrentDb.get(), stored.value(ScoreTerm)) : exam.toLongLong() };
}

QString RecordEditWindow::storedValue(const QStringList& stored)
{
    return ScoreSql::shownValue(stored.value(ScoreValue), stored.value(StoredMark));
}

QString RecordEditWindow::writeScores(ScoreSource source, const QList<ScoreChange>& changes, bool checkOnly) const
{
    ScoreBatch batch;
    batch.source = source;
    batch.changes = changes;
    if (checkOnly)
        return ScoreChanges::refusal(gCurrentDb.get(), batch, currentActor());
    return ScoreChanges::write(gCurrentDb.get(), batch, currentActor()).refusal;
}

QString RecordEditWindow::ruleRefusal(const QStringList& stored, QWidget** focus)
{
    if (m_kind.rule == RecordKind::Score) {
        m_writeExam = chosenExam(&m_writeExams);
        *focus = m_examBox;
        if (m_writeExam)
            return QString();
        return QStringLiteral("考试“%1”已不在学期“%2”中,请重新选择考试!")
            .arg(m_examBox->choiceName(), m_values.value(ScoreTerm));
    }
    if (m_kind.rule == RecordKind::Assignment) {
        int part = -1;
        const QString refusal = TeachingAssignments::refusal(gCurrentDb.get(), currentActor().account,
            { m_values.value(0), m_values.value(1), m_values.value(2), m_values.value(3) },
            stored.isEmpty() ? 0 : selectedId(), &part);
        *focus = m_controls.value(part);
        return refusal;
    }
    if (m_kind.rule == RecordKind::Student) {
        *focus = m_controls[StudentClass];
        return stored.isEmpty() ? QString() : studentClassRefusal(stored);
    }
    if (m_kind.rule != RecordKind::Exam)
        return QString();
    Database& db = gCurrentDb.get();
    const QString name = m_values.value(ExamName), term = m_values.value(ExamTerm);
    const bool adding = stored.isEmpty();
    const qint64 id = adding ? 0 : selectedId();
    QString refusal = ExamRecords::missingTermRefusal(db, term);
    *focus = m_controls[ExamTerm];
    if (refusal.isEmpty()) {
        refusal = ExamRecords::duplicateNameRefusal(db, name, term, id);
        *focus = m_controls[ExamName];
    }
    if (refusal.isEmpty() && !adding) {
        refusal = ExamRecords::termChangeRefusal(db, id, stored.value(ExamName), stored.value(ExamTerm), term);
        *focus = m_controls[ExamTerm];
    }
    return refusal;
}

QString RecordEditWindow::studentClassRefusal(const QStringList& stored) const
{
    if (m_values.value(StudentClass) == stored.value(StudentClass))
        return QString();
    // The history says from which term on a student is in which class; 所属班级 alone would leave it
    // behind. A student without rows keeps the plain correction of their one class.
    return StudentRecords::inClassHistory(gCurrentDb.get(), stored.value(StudentNumber))
        ? StudentRecords::classChangeReason()
        : QString();
}

QStringList RecordEditWindow::ruleStatements(bool adding) const
{
    if (m_kind.rule == RecordKind::Exam && m_values.value(ExamMain) == QStringLiteral("是"))
        return { ExamRecords::unmarkOtherMainExams(m_values.value(ExamTerm), adding ? 0 : selectedId()) };
    return {};
}

QString RecordEditWindow::ruleDeleteRefusal() const
{
    QStringList stored;
    if (m_kind.rule != RecordKind::Exam || m_tag.isEmpty() || !readStored(&stored))
        return QString();
    return ExamRecords::deleteRefusal(gCurrentDb.get(), selectedId(), stored.value(ExamName));
}

void RecordEditWindow::saveRecord()
{
    m_saving = true; // an empty password box keeps the stored password when saving, not when adding
    guarded([this] {
        if (fieldsAreValid() && saveOverStored())
            closeWindow();
    });
    m_saving = false;
}

bool RecordEditWindow::nameIsShared(const QString& name) const
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(RecordSql::findOther(m_kind, name, m_tag));
    const bool shared = !rs->Eof();
    rs->Close();
    return shared;
}

QList<NamingRows> RecordEditWindow::rowsNaming(const QString& name, bool owned) const
{
    // An empty name names nothing; a name another record shares still names that one.
    if (!isNamedElsewhere() || name.isEmpty() || nameIsShared(name))
        return {};
    return countNamingRows(
        gCurrentDb.get(), QString::fromUtf8(m_kind.table), QString::fromUtf8(keyField().column), name, owned);
}

bool RecordEditWindow::isNamedElsewhere() const
{
    return m_kind.uniqueField >= 0
        && !referencesTo(QString::fromUtf8(m_kind.table), QString::fromUtf8(keyField().column)).isEmpty();
}

const RecordField& RecordEditWindow::keyField() const { return m_kind.fields.at(m_kind.uniqueField); }

QString RecordEditWindow::renameQuestion(const QList<NamingRows>& following) const
{
    const int unique = m_kind.uniqueField;
    return QStringLiteral("%1由“%2”改为“%3”,下列记录将随之改为新的名称:\r\n%4\r\n是否保存?")
        .arg(QString::fromUtf8(keyField().column), m_loaded.value(unique), m_values.value(unique),
            namingRowsText(following));
}

bool RecordEditWindow::saveOverStored()
{
    QList<NamingRows> agreed; // the rows the user agreed to carry along to the new name
    while (true) {
        QStringList current;
        bool found = false;
        QString refusal;
        QWidget* refusalFocus = nullptr;
        QList<NamingRows> following;
        {
            DbTransaction tx(gCurrentDb.get());
            found = readStored(&current);
            if (found && current == m_loaded) {
                refusal = duplicateRefusal(false);
                refusalFocus = m_controls.value(m_kind.uniqueField);
                if (refusal.isEmpty())
                    refusal = ruleRefusal(current, &refusalFocus);
                const int unique = m_kind.uniqueField;
                const bool renamed = unique >= 0 && current.value(unique) != m_values.value(unique);
                if (refusal.isEmpty() && renamed)
                    following = rowsNaming(current.value(unique), true);
                if (refusal.isEmpty() && (following.isEmpty() || following == agreed)) {
                    if (m_kind.rule == RecordKind::Score) {
                        // The row may move to another student, subject, term or exam: recorded under both.
                        ScoreChange change { selectedId(), typedKey(), storedValue(current),
                            ScoreSql::typedValue(m_values.value(ScoreValue)), storedKey(current) };
                        refusal = writeScores(ScoreSource::Correction, { change });
                        refusalFocus = nullptr; // a lock: nothing the user typed is wrong
                    } else if (m_account) {
                        // The account's name, role and scope, and the rows naming it, in one routine.
                        refusal = Accounts::write(gCurrentDb.get(), typedAccount(selectedId()), gUserName);
                        refusalFocus = nullptr;
                    } else if (refusal = recordRefusal(current); refusal.isEmpty()) {
                        for (const QString& sql : ruleStatements(false))
                            gCurrentDb->ExeSql(sql);
                        gCurrentDb->ExeSql(RecordSql::update(m_kind, storedValues(), m_tag, keptFields()));
                        // Every row naming the record follows it, in the same transaction.
                        for (const NamingRows& r : following)
                            gCurrentDb->ExeSql(
                                NameReferenceSql::rename(r.reference, current.value(unique), m_values.value(unique)));
                    }
                    if (refusal.isEmpty()) {
                        tx.commit();
                        if (m_account && current.value(AccountName) == gUserName)
                            gUserName = m_values.value(AccountName); // the logged-in account renamed
                        return true;
                    }
                }
            }
        } // rolled back before asking: no lock is held while the user reads
        if (!refusal.isEmpty()) {
            refuse(refusal, refusalFocus);
            return false;
        }
        if (!following.isEmpty()) {
            // Asked again when the rows changed meanwhile: the user agrees to what is written.
            if (ShowMsg(renameQuestion(following), MsgStyle::Question) == MsgStyle::No)
                return false;
            agreed = following;
            continue;
        }
        if (!found) {
            if (ShowMsg(QStringLiteral("该记录已被他人删除。\r\n是否将您填写的内容保存为新记录?"), MsgStyle::Question)
                == MsgStyle::Yes) {
                m_tag.clear();
                cmdSave->setEnabled(false);
                cmdDelData->setEnabled(false);
                addRecord();
            }
            return false;
        }
        if (ShowMsg(QStringLiteral("该记录在您打开之后已被他人修改。\r\n是否用您填写的内容覆盖?"
                                   "（选“否”放弃您的修改，重新读取该记录）"),
                MsgStyle::Question)
            == MsgStyle::No) {
            loadRecord();
            return false;
        }
        m_loaded = current; // the user has seen the change and overwrites it
    }
}

void RecordEditWindow::addNewRecord()
{
    guarded([this] {
        if (fieldsAreValid())
            addRecord();
    });
}

void RecordEditWindow::addRecord()
{
    if (m_kind.rule == RecordKind::Score)
        addScore();
    else
        insertRecord();
}

void RecordEditWindow::addScore()
{
    std::optional<QString> agreed; // the stored score or mark the user agreed to overwrite
    while (true) {
        QList<StoredScore> stored;
        QString refusal;
        QWidget* refusalFocus = nullptr;
        QString otherExam; // the exam's name where it is not the term's main exam
        {
            DbTransaction tx(gCurrentDb.get());
            refusal = ruleRefusal({}, &refusalFocus);
            if (refusal.isEmpty()) {
                const ExamCatalog& now = m_writeExams;
                stored = storedScores(now);
                const QString value = ScoreSql::typedValue(m_values.value(ScoreValue));
                QList<ScoreChange> changes;
                for (const StoredScore& row : std::as_const(stored)) // every row of the key and exam
                    changes.append({ row.id, typedKey(), row.text, value });
                const bool adding = stored.isEmpty();
                if (adding)
                    changes.append({ 0, typedKey(), QString(), value });
                const ScoreSource source = adding ? ScoreSource::Entry : ScoreSource::Correction;
                const bool writing = adding || (agreed && stored.first().text == *agreed);
                // A locked score is refused before the question too: there is nothing to agree to.
                refusal = writeScores(source, changes, !writing);
                refusalFocus = nullptr;
                if (refusal.isEmpty() && writing) {
                    tx.commit();
                    if (adding)
                        afterInsert();
                    else
                        closeWindow();
                    return;
                }
                const std::optional<Exam> main = now.mainOf(m_values.value(ScoreTerm));
                if (!main || main->id != m_writeExam)
                    otherExam = now.byId(m_writeExam).value_or(Exam {}).name;
            }
        } // rolled back before asking; a score changed meanwhile is asked about again
        if (!refusal.isEmpty()) {
            refuse(refusal, refusalFocus);
            return;
        }
        if (ShowMsg(ScoreSql::overwriteQuestion(m_values, stored.first().text, otherExam), MsgStyle::Question)
            == MsgStyle::No)
            return;
        agreed = stored.first().text;
    }
}

void RecordEditWindow::insertRecord()
{
    QString refusal;
    QWidget* refusalFocus = m_controls.value(m_kind.uniqueField);
    {
        DbTransaction tx(gCurrentDb.get());
        refusal = duplicateRefusal(true);
        if (refusal.isEmpty())
            refusal = ruleRefusal({}, &refusalFocus);
        if (refusal.isEmpty() && m_account) {
            refusal = Accounts::write(gCurrentDb.get(), typedAccount(0), gUserName);
            refusalFocus = nullptr;
        } else if (refusal.isEmpty() && (refusal = schoolRecordRefusal()).isEmpty()) {
            for (const QString& sql : ruleStatements(true))
                gCurrentDb->ExeSql(sql);
            gCurrentDb->ExeSql(RecordSql::insert(m_kind, storedValues()));
        }
        if (refusal.isEmpty())
            tx.commit();
    } // rolled back before the message: no lock is held while the user reads
    if (!refusal.isEmpty()) {
        refuse(refusal, refusalFocus);
        return;
    }
    afterInsert();
}

void RecordEditWindow::afterInsert()
{
    if (ShowMsg(QStringLiteral("新增记录成功,是否继续新增?"), MsgStyle::Question) == MsgStyle::Yes) {
        ClearControls(this);
        if (m_account)
            guarded([this] { m_account->clear(); });
        m_firstField->setFocus(Qt::OtherFocusReason); // the next record is typed from the top
    } else
        closeWindow();
}

QString RecordEditWindow::deleteRefusal(const QString& name, const QList<NamingRows>& naming) const
{
    return QStringLiteral("%1“%2”仍被下列记录使用,不能删除:\r\n%3\r\n请先将这些记录改到别处或删除。")
        .arg(QString::fromUtf8(keyField().column), name, namingRowsText(naming));
}

QString RecordEditWindow::storedName() const
{
    QStringList stored;
    if (!isNamedElsewhere() || m_tag.isEmpty() || !readStored(&stored))
        return QString();
    return stored.value(m_kind.uniqueField);
}

void RecordEditWindow::deleteRecord()
{
    guarded([this] {
        if (const QString refusal = schoolRecordRefusal(); !refusal.isEmpty()) {
            ShowMsg(refusal, MsgStyle::Information);
            return;
        }
        // Refused before the question when rows still name the record: nothing would be deleted.
        const QString name = storedName();
        if (const QList<NamingRows> naming = rowsNaming(name, false); !naming.isEmpty()) {
            ShowMsg(deleteRefusal(name, naming), MsgStyle::Information);
            return;
        }
        if (const QString refusal = ruleDeleteRefusal(); !refusal.isEmpty()) {
            ShowMsg(refusal, MsgStyle::Information);
            return;
        }
        if (const QString refusal = accountDeleteRefusal(); !refusal.isEmpty()) {
            ShowMsg(refusal, MsgStyle::Information);
            return;
        }
        if (ShowMsg(QStringLiteral("是否删除该记录?"), MsgStyle::Question) == MsgStyle::No)
            return;
        if (m_tag.isEmpty()) {
            ShowMsg(QStringLiteral("新增模式,无法删除指定记录!"), MsgStyle::Information);
            return;
        }
        QString refusal;
        {
            DbTransaction tx(gCurrentDb.get());
            const QString current = storedName();
            const QList<NamingRows> naming = rowsNaming(current, true);
            QList<NamingRows> keeping;
            for (const NamingRows& r : naming)
                if (!r.reference.owned)
                    keeping << r;
            if (!keeping.isEmpty())
                refusal = deleteRefusal(current, keeping); // named meanwhile by another program
            else
                refusal = ruleDeleteRefusal(); // scores added meanwhile
            if (refusal.isEmpty())
                refusal = schoolRecordRefusal();
            if (refusal.isEmpty() && m_account) {
                refusal = Accounts::remove(gCurrentDb.get(), selectedId(), gUserName);
            } else if (refusal.isEmpty()) {
                for (const NamingRows& r : naming) // the record's own settings go with it
                    gCurrentDb->ExeSql(NameReferenceSql::remove(r.reference, current));
                if (m_kind.rule == RecordKind::Exam)
                    gCurrentDb->ExeSql(ExamRecords::removeWeights(selectedId()));
                if (m_kind.rule == RecordKind::Score)
                    refusal = deleteStoredScore();
                else
                    gCurrentDb->ExeSql(RecordSql::remove(m_kind, m_tag));
            }
            if (refusal.isEmpty())
                tx.commit();
        }
        if (!refusal.isEmpty()) {
            ShowMsg(refusal, MsgStyle::Information);
            return;
        }
        closeWindow();
    });
}

QString RecordEditWindow::deleteStoredScore() const
{
    QStringList stored;
    if (!readStored(&stored))
        return QString(); // deleted meanwhile: nothing left to delete
    return writeScores(
        ScoreSource::Correction, { { selectedId(), storedKey(stored), storedValue(stored), QString() } });
}

void RecordEditWindow::closeWindow() { close(); }

void RecordEditWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
