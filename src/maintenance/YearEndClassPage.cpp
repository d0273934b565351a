#include "maintenance/YearEndClassPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum ClassColumn { ClassName, Major, Grade, Students, Next, Note, ClassColumns };

QTableWidgetItem* readOnly(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
} // namespace

YearEndClassPage::YearEndClassPage(QWidget* parent)
    : QWidget(parent)
    , m_patterns(new QTableWidget(0, 2, this))
    , m_studyYears(new QSpinBox(this))
    , m_classes(new QTableWidget(0, ClassColumns, this))
{
    auto* layout = new QVBoxLayout(this);
    auto* rulesLabel = new QLabel(
        QStringLiteral("名称规则（班级名称含“原名称”的，改为“新名称”；新名称为“毕业”的毕业）(&G)："), this);
    rulesLabel->setBuddy(m_patterns);
    layout->addWidget(rulesLabel);
    m_patterns->setObjectName(QStringLiteral("tblPatterns"));
    m_patterns->setHorizontalHeaderLabels({ QStringLiteral("原名称"), QStringLiteral("新名称") });
    m_patterns->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_patterns->verticalHeader()->hide();
    m_patterns->setMaximumHeight(150);
    layout->addWidget(m_patterns);

    auto* ruleButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加规则(&A)"), this);
    add->setObjectName(QStringLiteral("cmdAddPattern"));
    auto* remove = new QPushButton(QStringLiteral("删除规则(&D)"), this);
    remove->setObjectName(QStringLiteral("cmdRemovePattern"));
    auto* yearsLabel = new QLabel(QStringLiteral("按入学年份命名的班级，学制(&Y)："), this);
    m_studyYears->setObjectName(QStringLiteral("spnStudyYears"));
    m_studyYears->setRange(1, 9);
    m_studyYears->setSuffix(QStringLiteral(" 年"));
    yearsLabel->setBuddy(m_studyYears);
    auto* again = new QPushButton(QStringLiteral("按规则重新建议(&R)"), this);
    again->setObjectName(QStringLiteral("cmdProposeAgain"));
    ruleButtons->addWidget(add);
    ruleButtons->addWidget(remove);
    ruleButtons->addSpacing(16);
    ruleButtons->addWidget(yearsLabel);
    ruleButtons->addWidget(m_studyYears);
    ruleButtons->addStretch();
    ruleButtons->addWidget(again);
    layout->addLayout(ruleButtons);

    auto* mapLabel = new QLabel(QStringLiteral("各班的新班级（可修改；不存在的班级在结转时新建）(&M)："), this);
    mapLabel->setBuddy(m_classes);
    layout->addWidget(mapLabel);
    m_classes->setObjectName(QStringLiteral("tblClassMap"));
    m_classes->setHorizontalHeaderLabels({ QStringLiteral("班级"), QStringLiteral("专业"), QStringLiteral("年级"),
        QStringLiteral("人数"), QStringLiteral("新班级"), QStringLiteral("依据") });
    m_classes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_classes->horizontalHeader()->setStretchLastSection(true);
    m_classes->verticalHeader()->hide();
    layout->addWidget(m_classes, 1);

    connect(add, &QPushButton::clicked, this, &YearEndClassPage::addPattern);
    connect(remove, &QPushButton::clicked, this, &YearEndClassPage::removePattern);
    connect(again, &QPushButton::clicked, this, &YearEndClassPage::proposeAgain);
    connect(m_classes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_proposing || item->column() != Next)
            return;
        if (QTableWidgetItem* note = m_classes->item(item->row(), Note))
            note->setText(QStringLiteral("已修改"));
    });
}

void YearEndClassPage::fillPatterns(const QList<NamePattern>& patterns)
{
    m_patterns->setRowCount(int(patterns.size()));
    for (int r = 0; r < patterns.size(); ++r) {
        m_patterns->setItem(r, 0, new QTableWidgetItem(patterns[r].from));
        m_patterns->setItem(r, 1, new QTableWidgetItem(patterns[r].to));
    }
}

void YearEndClassPage::show(
    const YearEndSchool& school, const QList<NamePattern>& patterns, int studyYears, std::optional<int> newYear)
{
    m_school = school;
    m_newYear = newYear;
    fillPatterns(patterns);
    m_studyYears->setValue(studyYears);
    m_classes->setRowCount(int(school.classes.size()));
    for (int r = 0; r < school.classes.size(); ++r) {
        const YearEndClass& c = school.classes[r];
        m_classes->setItem(r, ClassName, readOnly(c.name));
        m_classes->setItem(r, Major, readOnly(c.major));
        m_classes->setItem(r, Grade, readOnly(c.grade ? QString::number(*c.grade) : QString()));
        m_classes->setItem(r, Students, readOnly(QString::number(c.students)));
    }
    proposeAgain();
}

void YearEndClassPage::proposeAgain()
{
    const QList<ClassMove> proposed
        = YearEndProposal::proposeAll(m_school.classes, patterns(), m_newYear, m_studyYears->value());
    m_proposing = true;
    for (int r = 0; r < proposed.size() && r < m_classes->rowCount(); ++r) {
        const ClassMove& m = proposed[r];
        m_classes->setItem(r, Next, new QTableWidgetItem(m.graduates ? YearEndProposal::graduateWord : m.to));
        m_classes->setItem(r, Note, readOnly(m.note));
    }
    m_proposing = false;
    m_classes->resizeColumnsToContents();
}

void YearEndClassPage::addPattern()
{
    const int row = m_patterns->rowCount();
    m_patterns->insertRow(row);
    m_patterns->setItem(row, 0, new QTableWidgetItem);
    m_patterns->setItem(row, 1, new QTableWidgetItem);
    m_patterns->setCurrentCell(row, 0);
    m_patterns->editItem(m_patterns->item(row, 0));
}

void YearEndClassPage::removePattern()
{
    const int row = m_patterns->currentRow();
    if (row >= 0)
        m_patterns->removeRow(row);
}

QList<ClassMove> YearEndClassPage::moves() const
{
    QList<ClassMove> out;
    for (int r = 0; r < m_classes->rowCount(); ++r) {
        const QString next = m_classes->item(r, Next) ? m_classes->item(r, Next)->text().trimmed() : QString();
        const bool graduates = next == YearEndProposal::graduateWord;
        out << ClassMove { m_classes->item(r, ClassName)->text(), graduates, graduates ? QString() : next,
            m_classes->item(r, Note) ? m_classes->item(r, Note)->text() : QString() };
    }
    return out;
}

QList<NamePattern> YearEndClassPage::patterns() const
{
    QList<NamePattern> out;
    for (int r = 0; r < m_patterns->rowCount(); ++r) {
        const QString from = m_patterns->item(r, 0) ? m_patterns->item(r, 0)->text().trimmed() : QString();
        const QString to = m_patterns->item(r, 1) ? m_patterns->item(r, 1)->text().trimmed() : QString();
        if (!from.isEmpty())
            out << NamePattern { from, to };
    }
    return out;
}

int YearEndClassPage::studyYears() const { return m_studyYears->value(); }
