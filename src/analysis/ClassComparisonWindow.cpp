#include "analysis/ClassComparisonWindow.h"

#include "analysis/ChartAxes.h"
#include "analysis/ClassComparison.h"
#include "analysis/DialogBuilder.h"
#include "analysis/ReportSettings.h"
#include "analysis/SelectionScores.h"
#include "data/FullMarks.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "export/WorkbookExport.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/PrintButtons.h"
#include "maintenance/ScopedLists.h"
#include "shell/BusyCursor.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/WindowGrowth.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

QStringList classList(const QString& major)
{
    QString sql = QStringLiteral("Select 班级名称 from 班级信息");
    if (!major.isEmpty())
        sql += QStringLiteral(" where 所属专业=") + SqlText(major);
    RecordsetPtr rs = reportDb().OpenRecordset(
        ScopedLists::ofVisibleClasses(sql, QStringLiteral("班级名称")) + QStringLiteral(" order by 班级名称"));
    QStringList out;
    for (int i = 0; i < rs->RecordCount(); ++i, rs->MoveNext())
        if (const QString name = Value::text(rs->value(0)); !out.contains(name))
            out << name;
    rs->Close();
    return out;
}

} // namespace

ClassComparisonWindow::ClassComparisonWindow(QWidget* parent)
    : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmCompare"), QStringLiteral("班级对比"), 12480, 9150);
    placeLabel(this, QStringLiteral("Label1"), QStringLiteral("所属专业"), 120, 300);
    m_major = placeCombo(
        this, QStringLiteral("专业"), QStringLiteral("Select 专业名称 from 专业信息"), 1200, 240, 1575, 300);
    placeLabel(this, QStringLiteral("Label2"), QStringLiteral("学期信息(*)"), 3000, 300);
    m_term = placeCombo(
        this, QStringLiteral("学期信息"), QStringLiteral("Select 学期名称 from 学期信息"), 4200, 240, 1575, 300);
    placeLabel(this, QStringLiteral("Label3"), QStringLiteral("科目名称"), 120, 780);
    m_subject = placeCombo(
        this, QStringLiteral("科目名称"), QStringLiteral("Select 科目名称 from 科目信息"), 1200, 720, 1575, 300);
    m_oneSubject
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option1"), QStringLiteral("单科"), 3000, 780, 1000, 255);
    m_oneSubject->setChecked(true);
    m_allSubjects
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option2"), QStringLiteral("总成绩"), 4200, 780, 1200, 255);
    // The term's exam (or its 总评) beside the subject choice.
    placeLabel(this, QStringLiteral("Label4"), QStringLiteral("考试"), 6240, 780);
    m_exam = new ExamBox(ExamBox::WithOverall, this);
    m_exam->setObjectName(QStringLiteral("考试"));
    m_exam->setGeometry(twRect(6840, 720, 1575, 300));
    cmdCompare = placeButton(this, QStringLiteral("cmdCompare"), QStringLiteral("对比"), 6240, 240, 1215, 360);
    cmdExport = placeButton(this, QStringLiteral("cmdExport"), QStringLiteral("导出(&E)"), 7560, 240, 1215, 360);
    cmdPreview = placeButton(this, QStringLiteral("cmdPreview"), QStringLiteral("打印预览(&V)"), 8880, 240, 1335, 360);
    cmdPdf = placeButton(this, QStringLiteral("cmdPdf"), QStringLiteral("导出PDF"), 10320, 240, 1215, 360);

    m_table = place<CopyableTable>(this, QStringLiteral("CompareTable"), 120, 1200, 12240, 3255);
    m_chart = place<QChartView>(this, QStringLiteral("CompareChart"), 120, 4560, 12240, 4470);
    m_series = new QBarSeries;
    m_chart->chart()->addSeries(m_series);
    m_chart->chart()->setTitle(QStringLiteral("各班平均分"));
    m_chart->setRenderHint(QPainter::Antialiasing);

    // Enlarged, the table and the chart below it take the extra width, the chart the extra height.
    letWindowGrow(this, { { m_table, 0, 0, 1, 0 }, { m_chart, 0, 0, 1, 1 } });

    connect(cmdCompare, &QPushButton::clicked, this, &ClassComparisonWindow::runComparison);
    // The exams were read when the window showed; a new term lists its own from them.
    connect(m_term, &DataCombo::Change, this, [this] { m_exam->setTerm(m_term->Text(), m_exam->exams()); });
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        if (hasRun())
            guarded([&] { TablePrintInExcel(m_table->headers(), m_table->rows(), windowTitle()); });
    });
    connectPrintButtons(
        cmdPreview, cmdPdf, [this] { return hasRun(); }, [this] { return printout(); });
    registerForm(this);
}

void ClassComparisonWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([&] { m_exam->setTerm(m_term->Text()); });
}

void ClassComparisonWindow::runComparison()
{
    if (choicesMade({ { m_term->Text().isEmpty(), QStringLiteral("学期信息必选!") },
            { m_oneSubject->isChecked() && m_subject->Text().isEmpty(), QStringLiteral("单科对比必须选择科目!") } }))
        guarded([&] { compare(); });
}

void ClassComparisonWindow::compare()
{
    const BusyCursor busy;
    const QString major = m_major->Text();
    const QString term = m_term->Text();
    const QString subject = m_oneSubject->isChecked() ? m_subject->Text() : QString();
    // Three statements whatever the size: the classes, every score row of the selection, the full marks.
    const QStringList classes = classList(major);
    const ExamChoice exam = m_exam->choice();
    const SelectionScores read = SelectionScores::read({ major, QString(), term, subject, false, exam, {} });
    const FullMarks marks = FullMarks::read(reportDb());

    const Thresholds thresholds = ReportSettings::thresholds();
    const QList<ClassComparisonRow> rows = compareClasses(read, classes, term, subject, marks, thresholds);
    m_table->setContents(comparisonHeaders(thresholds), comparisonCells(rows));
    m_caption = QStringLiteral("专业：%1    学期：%2    考试：%3    %4")
                    .arg(major.isEmpty() ? QStringLiteral("全部班级") : major, term, m_exam->choiceName(),
                        subject.isEmpty() ? QStringLiteral("总成绩") : QStringLiteral("科目：") + subject);

    QChart* chart = m_chart->chart();
    m_series->clear();
    QStringList categories;
    for (const ClassComparisonRow& row : rows)
        categories << row.className;
    qreal top = 0;
    const auto means = subjectMeans(read, rows, term, subject, marks);
    for (auto it = means.begin(); it != means.end(); ++it) {
        auto* set = new QBarSet(it.key());
        for (const std::optional<double>& mean : it.value()) {
            *set << mean.value_or(0);
            top = std::max(top, qreal(mean.value_or(0)));
        }
        m_series->append(set);
    }
    setCategoryAxes(chart, categories, top);
    if (const QString notice = exam.kind == ExamChoice::Overall ? read.weights().missingNotice(term) : QString();
        !notice.isEmpty())
        ShowMsg(notice, MsgStyle::Information);
}

bool ClassComparisonWindow::hasRun() const
{
    if (m_table->columnCount() > 0)
        return true;
    ShowMsg(QStringLiteral("请先对比!"), MsgStyle::Information);
    return false;
}

PrintDocument ClassComparisonWindow::printout() const
{
    PrintDocument doc { windowTitle(), { m_caption }, {} };
    doc.blocks << PrintBlock::table(m_table->headers(), m_table->rows())
               << PrintBlock::picture(m_chart->grab().toImage());
    return doc;
}
