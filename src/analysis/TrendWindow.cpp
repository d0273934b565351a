#include "analysis/TrendWindow.h"

#include "analysis/ChartAxes.h"
#include "analysis/DialogBuilder.h"
#include "analysis/ScoreFigures.h"
#include "analysis/ScoreTrend.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/ClassHistory.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/DataCombo.h"
#include "maintenance/LeaversChoice.h"
#include "maintenance/ScopedLists.h"
#include "shell/BusyCursor.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/WindowGrowth.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

QStringList termsInOrder()
{
    RecordsetPtr rs = reportDb().OpenRecordset(QStringLiteral("Select 学期名称 from 学期信息 order by ID"));
    QStringList out;
    for (int i = 0; i < rs->RecordCount(); ++i, rs->MoveNext())
        out << Value::text(rs->value(0));
    rs->Close();
    return out;
}

} // namespace

TrendWindow::TrendWindow(QWidget* parent)
    : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmTrend"), QStringLiteral("成绩趋势"), 12480, 9150);
    placeLabel(this, QStringLiteral("Label1"), QStringLiteral("所属班级(*)"), 120, 300);
    m_class = placeCombo(this, QStringLiteral("班级"), ScopedLists::classes(), 1200, 240, 1575, 300);
    placeLabel(this, QStringLiteral("Label2"), QStringLiteral("学号"), 3000, 300);
    m_student = placeCombo(this, QStringLiteral("学号"), ScopedLists::studentNumbers(), 3720, 240, 1575, 300);
    // Unticked, the students who have left the school are not offered; ticked, a graduate's trend
    // can still be shown.
    m_withLeavers = LeaversChoice::make(this);
    m_withLeavers->setGeometry(twRect(6960, 300, 1935, 255));
    placeLabel(this, QStringLiteral("Label3"), QStringLiteral("科目名称"), 120, 780);
    m_subject = placeCombo(
        this, QStringLiteral("科目名称"), QStringLiteral("Select 科目名称 from 科目信息"), 1200, 720, 1575, 300);
    m_oneSubject
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option1"), QStringLiteral("单科"), 3000, 780, 1000, 255);
    m_oneSubject->setChecked(true);
    m_allSubjects
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option2"), QStringLiteral("总成绩"), 4200, 780, 1200, 255);
    placeLabel(this, QStringLiteral("Label4"), QStringLiteral("考试"), 5520, 780);
    m_exams = place<QComboBox>(this, QStringLiteral("考试"), 6120, 720, 1575, 300);
    m_exams->addItems({ QStringLiteral("各学期主考试"), QStringLiteral("全部考试") });
    cmdQuery = placeButton(this, QStringLiteral("cmdQuery"), QStringLiteral("查询"), 5520, 240, 1215, 360);

    m_table = place<CopyableTable>(this, QStringLiteral("TrendTable"), 120, 1200, 4800, 7830);
    m_table->setSortable(true);
    m_chart = place<QChartView>(this, QStringLiteral("TrendChart"), 5040, 1200, 7320, 7830);
    m_chart->setRenderHint(QPainter::Antialiasing);

    // Enlarged, the table grows down and takes part of the extra width; the chart takes the rest.
    constexpr double kTableShare = 0.4;
    letWindowGrow(this, { { m_table, 0, 0, kTableShare, 1 }, { m_chart, kTableShare, 0, 1 - kTableShare, 1 } });

    connect(cmdQuery, &QPushButton::clicked, this, &TrendWindow::showTrend);
    connect(m_withLeavers, &QCheckBox::toggled, this, [this] { guarded([&] { fillStudents(); }); });
    connect(m_class, &DataCombo::Click, this, [this] {
        guarded([&] {
            fillStudents();
            narrowList(m_subject,
                ScopedLists::ofVisibleSubjects(ClassHistory::subjectsOfClass(m_class->Text()),
                    QStringLiteral("科目名称"), m_class->Text(),
                    QString())); // the trend spans every term
        });
    });
    registerForm(this);
}

void TrendWindow::fillStudents()
{
    const bool withLeavers = m_withLeavers->isChecked();
    if (m_class->Text().isEmpty()) {
        narrowList(m_student, ScopedLists::studentNumbers(withLeavers));
        return;
    }
    const QString ofClass = QStringLiteral(" Select 学号 from 学生信息 where 所属班级=") + SqlText(m_class->Text());
    narrowList(m_student, withLeavers ? ofClass : ScopedLists::ofStudentsAtSchool(ofClass, QStringLiteral("学号")));
}

QList<QLineSeries*> TrendWindow::chartSeries() const
{
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : m_chart->chart()->series())
        out << static_cast<QLineSeries*>(s);
    return out;
}

void TrendWindow::showTrend()
{
    if (choicesMade({ { m_class->Text().isEmpty(), QStringLiteral("成绩趋势必须选择班级!") },
            { m_oneSubject->isChecked() && m_subject->Text().isEmpty(), QStringLiteral("单科趋势必须选择科目!") } }))
        guarded([&] { query(); });
}

void TrendWindow::query()
{
    const BusyCursor busy;
    const QString className = m_class->Text();
    const QString number = m_student->Text();
    const QString subject = m_oneSubject->isChecked() ? m_subject->Text() : QString();
    const TrendExams which = m_exams->currentIndex() == 1 ? TrendExams::AllExams : TrendExams::MainExams;
    // Four statements: the terms in order, the exams, 作弊计零 and the class's score rows (of each
    // term's main exam, or with every exam of every term all of them).
    const QStringList order = termsInOrder();
    const SelectionScores scores = SelectionScores::read({ QString(), className, QString(), subject, false,
        which == TrendExams::AllExams ? ExamChoice::overall() : ExamChoice::main(), {} });
    const QList<TrendPoint> points = scoreTrend(scores, order, number, subject, which);

    QList<QStringList> rows;
    for (const TrendPoint& p : points)
        rows << QStringList { p.term, p.mark.isEmpty() || number.isEmpty() ? figureText(p.score) : p.mark,
            rankText(p.classRank), figureText(p.classMean) };
    m_table->setContents({ which == TrendExams::AllExams ? QStringLiteral("学期·考试") : QStringLiteral("学期"),
                             QStringLiteral("分数"), QStringLiteral("班级排名"), QStringLiteral("班级平均分") },
        rows);

    // A chart of its own for every query: the point labels of series removed from a chart stay
    // drawn on it.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("%1 %2").arg(className, subject.isEmpty() ? QStringLiteral("总成绩") : subject));
    auto* student = new QLineSeries;
    student->setName(number.isEmpty() ? QStringLiteral("学生分数") : QStringLiteral("%1 分数").arg(number));
    auto* mean = new QLineSeries;
    mean->setName(QStringLiteral("班级平均分"));
    QStringList terms;
    qreal top = 0;
    for (int i = 0; i < points.size(); ++i) {
        // 学期·考试 under the chart with the exam on a line of its own: the term's name takes the width.
        terms << QString(points[i].term).replace(u'·', QStringLiteral("·\n"));
        if (points[i].score) {
            student->append(i, figureText(points[i].score).toDouble());
            top = std::max(top, qreal(*points[i].score));
        }
        if (points[i].classMean) {
            mean->append(i, figureText(points[i].classMean).toDouble()); // as the table shows it
            top = std::max(top, qreal(*points[i].classMean));
        }
    }
    for (QLineSeries* s : { student, mean }) {
        s->setPointsVisible(true);
        s->setPointLabelsVisible(true);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(s);
    }
    setCategoryAxes(chart, terms, top);
    const std::unique_ptr<QChart> replaced(m_chart->chart());
    m_chart->setChart(chart);
}
