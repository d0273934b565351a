#include "maintenance/YearEndStudentPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Number, Name, Choice, RepeatClass, Columns };
enum ChoiceIndex { WithClass, Repeat, Leave };
} // namespace

YearEndStudentPage::YearEndStudentPage(QWidget* parent)
    : QWidget(parent)
    , m_class(new QComboBox(this))
    , m_students(new QTableWidget(0, Columns, this))
    , m_summary(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* classLabel = new QLabel(QStringLiteral("班级(&L)："), this);
    classLabel->setBuddy(m_class);
    m_class->setObjectName(QStringLiteral("cboExceptionClass"));
    m_class->setMinimumContentsLength(16);
    top->addWidget(classLabel);
    top->addWidget(m_class);
    top->addStretch();
    layout->addLayout(top);
    auto* hint = new QLabel(
        QStringLiteral("没有选择的学生随班升级或毕业；留级的学生进入“留级到”的班级（可修改），转出的学生离校。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_students->setObjectName(QStringLiteral("tblExceptions"));
    m_students->setHorizontalHeaderLabels(
        { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("处理"), QStringLiteral("留级到") });
    m_students->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_students->horizontalHeader()->setStretchLastSection(true);
    m_students->verticalHeader()->hide();
    layout->addWidget(m_students, 1);
    m_summary->setObjectName(QStringLiteral("lblExceptions"));
    layout->addWidget(m_summary);

    connect(m_class, &QComboBox::currentIndexChanged, this, &YearEndStudentPage::showClass);
    connect(m_students, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != RepeatClass)
            return;
        const QString number = m_students->item(item->row(), Number)->text();
        auto e = m_exceptions.find(number);
        if (e != m_exceptions.end() && e->fate == StudentFate::Repeat)
            e->repeatClass = item->text().trimmed();
    });
}

void YearEndStudentPage::show(const YearEndSchool& school, const QList<ClassMove>& moves)
{
    m_school = school;
    m_moves = moves;
    QHash<QString, StudentException> kept;
    for (const YearEndStudent& s : school.students) {
        const auto e = m_exceptions.constFind(s.number);
        if (e != m_exceptions.cend())
            kept.insert(s.number, *e);
    }
    m_exceptions = kept;
    const QString shown = m_class->currentData().toString();
    m_filling = true;
    m_class->clear();
    for (const YearEndClass& c : school.classes)
        m_class->addItem(QStringLiteral("%1（%2 人）").arg(c.name).arg(c.students), c.name);
    m_filling = false;
    const int again = m_class->findData(shown);
    m_class->setCurrentIndex(again >= 0 ? again : 0);
    showClass(m_class->currentIndex());
}

void YearEndStudentPage::showClass(int index)
{
    if (m_filling)
        return;
    const QString className = m_class->itemData(index).toString();
    m_filling = true;
    m_students->setRowCount(0);
    for (const YearEndStudent& s : m_school.students) {
        if (s.className != className)
            continue;
        const int row = m_students->rowCount();
        m_students->insertRow(row);
        for (const auto& [column, text] : { std::pair { Number, s.number }, { Name, s.name } }) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_students->setItem(row, column, item);
        }
        auto* choice = new QComboBox(m_students);
        choice->addItems({ QStringLiteral("随班"), QStringLiteral("留级"), QStringLiteral("转出") });
        const auto e = m_exceptions.constFind(s.number);
        auto* repeat = new QTableWidgetItem(e != m_exceptions.cend() ? e->repeatClass : QString());
        if (e != m_exceptions.cend())
            choice->setCurrentIndex(e->fate == StudentFate::Repeat ? Repeat : Leave);
        if (e == m_exceptions.cend() || e->fate != StudentFate::Repeat)
            repeat->setFlags(repeat->flags() & ~Qt::ItemIsEditable);
        m_students->setItem(row, RepeatClass, repeat);
        m_students->setCellWidget(row, Choice, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice](int c) {
            for (int r = 0; r < m_students->rowCount(); ++r) {
                if (m_students->cellWidget(r, Choice) == choice)
                    choose(r, c);
            }
        });
    }
    m_filling = false;
    showSummary();
}

void YearEndStudentPage::choose(int row, int choice)
{
    const QString number = m_students->item(row, Number)->text();
    QTableWidgetItem* repeat = m_students->item(row, RepeatClass);
    m_filling = true;
    if (choice == WithClass) {
        m_exceptions.remove(number);
        repeat->setText(QString());
        repeat->setFlags(repeat->flags() & ~Qt::ItemIsEditable);
    } else {
        StudentException e { number, choice == Repeat ? StudentFate::Repeat : StudentFate::Leave, QString() };
        if (choice == Repeat)
            e.repeatClass = YearEndProposal::repeatClass(m_class->currentData().toString(), m_school.classes, m_moves);
        m_exceptions.insert(number, e);
        repeat->setText(e.repeatClass);
        repeat->setFlags(
            choice == Repeat ? repeat->flags() | Qt::ItemIsEditable : repeat->flags() & ~Qt::ItemIsEditable);
    }
    m_filling = false;
    showSummary();
}

void YearEndStudentPage::showSummary()
{
    int repeat = 0;
    for (const StudentException& e : std::as_const(m_exceptions))
        repeat += e.fate == StudentFate::Repeat ? 1 : 0;
    m_summary->setText(
        QStringLiteral("全校已选：留级 %1 人，转出 %2 人。").arg(repeat).arg(m_exceptions.size() - repeat));
}

QList<StudentException> YearEndStudentPage::exceptions() const
{
    QList<StudentException> out = m_exceptions.values();
    std::sort(out.begin(), out.end(),
        [](const StudentException& a, const StudentException& b) { return a.number < b.number; });
    return out;
}
