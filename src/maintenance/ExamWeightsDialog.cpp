#include "maintenance/ExamWeightsDialog.h"

#include "data/Database.h"
#include "data/SubjectOrder.h"
#include "shell/FormControls.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kCommonCaption = QStringLiteral("各科目通用(%)");

// A typed weight: empty for a blank box, NaN for a text that is no number; "30%" is 30.
std::optional<double> typedPercent(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.endsWith(u'%') || text.endsWith(u'％'))
        text = text.chopped(1).trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

QString percentText(double percent) { return QString::number(percent, 'g', 15); }

} // namespace

ExamWeightsDialog::ExamWeightsDialog(const QString& term, const ExamCatalog& exams, const ExamWeights& weights,
    const QStringList& subjects, QWidget* parent)
    : QDialog(parent)
    , m_term(term)
    , m_exams(exams)
    , m_termExams(exams.ofTerm(term))
{
    setObjectName(QStringLiteral("frmExamWeights"));
    setWindowTitle(QStringLiteral("总评权重 - %1").arg(term));
    auto* rule
        = new QLabel(QStringLiteral("总评 = 所参加考试的加权平均：各次成绩×权重之和 ÷ 所参加考试的权重之和"), this);
    rule->setObjectName(QStringLiteral("lblRule"));
    rule->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("权重以百分数填写，每一列合计必须是 100；空格表示该次考试不计入总评。"
                                           "某科目另有权重时，为它加一列，该科目只按自己的一列计算。"),
        this);
    note->setWordWrap(true);

    m_table = new QTableWidget(int(m_termExams.size()), kFirstWeightColumn, this);
    m_table->setObjectName(QStringLiteral("gridWeights"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("考试名称"), QStringLiteral("类别") });
    m_table->verticalHeader()->hide();
    for (int row = 0; row < m_termExams.size(); ++row) {
        for (const auto& [column, text] : { std::pair { 0, m_termExams[row].name }, { 1, m_termExams[row].kind } }) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(row, column, item);
        }
    }
    addWeightColumn(QString());
    for (const ExamWeights::Weight& w : weights.weights())
        if (!w.subject.isEmpty() && columnOf(w.subject) < 0)
            addWeightColumn(w.subject);
    for (const ExamWeights::Weight& w : weights.weights())
        for (int row = 0; row < m_termExams.size(); ++row)
            if (m_termExams[row].id == w.exam)
                m_table->item(row, columnOf(w.subject))->setText(percentText(w.percent));
    m_table->resizeColumnsToContents();

    m_subjects = new QComboBox(this);
    m_subjects->setObjectName(QStringLiteral("cboWeightSubject"));
    m_subjects->addItems(subjects);
    QPushButton* add = namedButton(this, "cmdAddSubject", QStringLiteral("该科目单独设置(&A)"));
    QPushButton* remove = namedButton(this, "cmdRemoveSubject", QStringLiteral("取消单独设置(&R)"));
    for (QPushButton* b : { add, remove })
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { addSubjectColumn(m_subjects->currentText()); });
    connect(remove, &QPushButton::clicked, this, &ExamWeightsDialog::removeCurrentSubjectColumn);
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(new QLabel(QStringLiteral("科目"), this));
    subjectRow->addWidget(m_subjects);
    subjectRow->addWidget(add);
    subjectRow->addWidget(remove);
    subjectRow->addStretch();

    m_sums = new QLabel(this);
    m_sums->setObjectName(QStringLiteral("lblSums"));
    connect(m_table, &QTableWidget::itemChanged, this, &ExamWeightsDialog::showSums);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("cmdSave"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { guarded([this] { save(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rule);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addLayout(subjectRow);
    layout->addWidget(m_sums);
    layout->addWidget(buttons);
    resize(560, 380);
    showSums();
}

QString ExamWeightsDialog::subjectOf(int column) const
{
    return column > kFirstWeightColumn ? m_table->horizontalHeaderItem(column)->data(Qt::UserRole).toString()
                                       : QString();
}

int ExamWeightsDialog::columnOf(const QString& subject) const
{
    for (int c = kFirstWeightColumn; c < m_table->columnCount(); ++c)
        if (subjectOf(c) == subject)
            return c;
    return -1;
}

void ExamWeightsDialog::addWeightColumn(const QString& subject)
{
    const QSignalBlocker quiet(m_table); // the sums wait for the column's every box
    const int column = m_table->columnCount();
    m_table->insertColumn(column);
    auto* header = new QTableWidgetItem(subject.isEmpty() ? kCommonCaption : QStringLiteral("%1(%)").arg(subject));
    header->setData(Qt::UserRole, subject);
    m_table->setHorizontalHeaderItem(column, header);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, column, item);
    }
}

void ExamWeightsDialog::addSubjectColumn(const QString& subject)
{
    if (subject.isEmpty())
        return;
    if (const int existing = columnOf(subject); existing >= 0) {
        m_table->setCurrentCell(0, existing);
        return;
    }
    addWeightColumn(subject);
    const int column = m_table->columnCount() - 1;
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->item(row, column)->setText(m_table->item(row, kFirstWeightColumn)->text());
    m_table->resizeColumnToContents(column);
    m_table->setCurrentCell(0, column);
    showSums();
}

void ExamWeightsDialog::removeCurrentSubjectColumn()
{
    const int column = m_table->currentColumn();
    if (column <= kFirstWeightColumn) {
        ShowMsg(QStringLiteral("请先点选某个科目单独设置的一列。"), MsgStyle::Information);
        return;
    }
    m_table->removeColumn(column);
    showSums();
}

QList<ExamWeights::Weight> ExamWeightsDialog::typedWeights() const
{
    QList<ExamWeights::Weight> out;
    for (int column = kFirstWeightColumn; column < m_table->columnCount(); ++column) {
        const QString subject = subjectOf(column);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            const std::optional<double> percent = typedPercent(m_table->item(row, column)->text());
            // A subject's own column is all of its weights: a blank there weighs 0 and is still checked.
            if (percent || !subject.isEmpty())
                out << ExamWeights::Weight { m_termExams[row].id, subject, percent.value_or(0.0) };
        }
    }
    return out;
}

void ExamWeightsDialog::showSums()
{
    QStringList parts;
    for (int column = kFirstWeightColumn; column < m_table->columnCount(); ++column) {
        double sum = 0;
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (const std::optional<double> p = typedPercent(m_table->item(row, column)->text());
                p && std::isfinite(*p))
                sum += *p;
        const QString subject = subjectOf(column);
        parts << QStringLiteral("%1 %2%").arg(subject.isEmpty() ? QStringLiteral("通用") : subject, percentText(sum));
    }
    m_sums->setText(QStringLiteral("合计：") + parts.join(QStringLiteral("；")));
}

std::optional<QPoint> ExamWeightsDialog::firstBadBox() const
{
    for (int column = kFirstWeightColumn; column < m_table->columnCount(); ++column)
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (const std::optional<double> p = typedPercent(m_table->item(row, column)->text());
                p && !(std::isfinite(*p) && *p >= 0))
                return QPoint(column, row);
    return std::nullopt;
}

void ExamWeightsDialog::save()
{
    const QList<ExamWeights::Weight> weights = typedWeights();
    if (const QString why = ExamWeights::check(weights, m_exams); !why.isEmpty()) {
        // The first box that is no number or negative becomes the current one, to be corrected.
        if (const std::optional<QPoint> bad = firstBadBox())
            m_table->setCurrentCell(bad->y(), bad->x());
        ShowMsg(why + QStringLiteral("权重没有保存。"), MsgStyle::Information);
        return;
    }
    ExamWeights::store(gCurrentDb.get(), m_exams, m_term, weights);
    accept();
}

bool editExamWeights(QWidget* parent, const QString& term)
{
    bool saved = false;
    guarded([&] {
        Database& db = gCurrentDb.get();
        const ExamCatalog exams = ExamCatalog::read(db);
        if (exams.ofTerm(term).isEmpty()) {
            ShowMsg(QStringLiteral("学期“%1”还没有考试，请先在“考试信息添加”中添加本学期的考试，再设置总评权重。")
                        .arg(term),
                MsgStyle::Information);
            return;
        }
        ExamWeightsDialog dialog(
            term, exams, ExamWeights::read(db, exams, term), SubjectOrder::read(db).subjects(), parent);
        saved = dialog.exec() == QDialog::Accepted;
    });
    return saved;
}
