#include "analysis/StatisticsWindow.h"

#include "analysis/BandChart.h"
#include "analysis/CompetitionRanks.h"
#include "analysis/DialogBuilder.h"
#include "analysis/LastSelection.h"
#include "analysis/LevelCounts.h"
#include "analysis/LockedScores.h"
#include "analysis/MultiLineTextBox.h"
#include "analysis/ReportCards.h"
#include "analysis/ReportListView.h"
#include "analysis/ReportSettings.h"
#include "analysis/ScoreRanking.h"
#include "analysis/ScoreTally.h"
#include "analysis/SelectionScores.h"
#include "analysis/StudentPrintoutCommands.h"
#include "analysis/TotalRanking.h"
#include "data/ClassHistory.h"
#include "data/FullMarks.h"
#include "data/SqlDialect.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"
#include "export/PrintOutput.h"
#include "export/PrintTables.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ExamWeightsDialog.h"
#include "maintenance/PrintButtons.h"
#include "maintenance/ScopedLists.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/NumberText.h"
#include "shell/WindowGrowth.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kColumnWidth = 800;

// A band's share of the counted scores; none when nobody was counted.
QString shareText(int part, int total) { return total > 0 ? PercentText(100.0 * part / total) : QStringLiteral("-"); }

// A page of the ranking tabs holding one list that fills it.
QWidget* tabPage(QTabWidget* tabs, QWidget* list, const QString& caption)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    tabs->addTab(page, caption);
    return page;
}

void resetList(ReportListView* list)
{
    list->clearColumns();
    list->clearRows();
    list->setReportView();
    list->setFullRowSelect(true);
    list->setGridLines(true);
}

} // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent)
    : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("Form1"), QStringLiteral("排名分析"), 12480, 11640);

    m_majorLabel = placeLabel(this, QStringLiteral("Label3"), QStringLiteral("所属专业(*)"), 0, 360, 945, 195);
    m_major = placeCombo(
        this, QStringLiteral("专业"), QStringLiteral("Select 专业名称 from 专业信息"), 1200, 240, 1575, 300);
    m_subjectLabel = placeLabel(this, QStringLiteral("Label1"), QStringLiteral("科目名称(*)"), 0, 810, 705, 195);
    m_subject = placeCombo(
        this, QStringLiteral("科目名称"), QStringLiteral("Select 科目名称 from 科目信息"), 1200, 720, 1455, 300);
    m_classLabel = placeLabel(this, QStringLiteral("Label4"), QStringLiteral("所属班级(*)"), 2880, 360, 825, 195);
    m_class = placeCombo(this, QStringLiteral("班级"), ScopedLists::classes(), 4200, 360, 1575, 300);
    m_termLabel = placeLabel(this, QStringLiteral("Label2"), QStringLiteral("学期信息(*)"), 3000, 720, 945, 195);
    m_term = placeCombo(
        this, QStringLiteral("学期信息"), QStringLiteral("Select 学期名称 from 学期信息"), 4200, 720, 1575, 300);

    // The exam of the term and how the ranking shows a score, a row below the term.
    m_shownLabel = placeLabel(this, QStringLiteral("Label5"), QStringLiteral("显示"), 0, 1350, 705, 195);
    m_shown = place<QComboBox>(this, QStringLiteral("显示"), 1200, 1260, 1455, 300);
    m_shown->addItems(scoreShownChoices());
    m_examLabel = placeLabel(this, QStringLiteral("Label6"), QStringLiteral("考试"), 3000, 1350, 945, 195);
    m_exam = new ExamBox(ExamBox::WithOverall, this);
    m_exam->setObjectName(QStringLiteral("考试"));
    m_exam->setGeometry(twRect(4200, 1260, 1575, 300));
    m_comparedLabel = placeLabel(this, QStringLiteral("Label7"), QStringLiteral("对比"), 5880, 1350, 405, 195);
    m_compared = place<QComboBox>(this, QStringLiteral("对比考试"), 6360, 1260, 975, 300);
    m_compared->setToolTip(QStringLiteral("进退步：与所选考试相比名次的变化"));

    // One group: the options share their parent.
    m_oneSubject
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option1"), QStringLiteral("单科"), 6000, 240, 1215, 195);
    m_oneSubject->setChecked(true);
    m_allSubjects
        = placeCaptioned<QRadioButton>(this, QStringLiteral("Option2"), QStringLiteral("总成绩"), 6000, 600, 1215, 195);
    m_runButton = placeButton(this, QStringLiteral("Command2"), QStringLiteral("生成排名"), 5880, 840, 1335, 360);

    // The chart starts below the row of the exam box; its bottom stays where it was designed.
    m_bandChart = place<BandChart>(this, QStringLiteral("MSChart1"), 120, 1680, 7215, 7335);
    m_figuresText = place<MultiLineTextBox>(this, QStringLiteral("Text1"), 8160, 240, 4215, 2775);
    m_figures = place<CopyableTable>(this, QStringLiteral("FiguresTable"), 8040, 3120, 4335, 2295);
    m_tabs = place<QTabWidget>(this, QStringLiteral("RankingTabs"), 8040, 5520, 4335, 6015);
    m_ranking = new ReportListView;
    m_ranking->setObjectName(QStringLiteral("ListView1"));
    tabPage(m_tabs, m_ranking, QStringLiteral("排名"));
    m_totalRanking = new ReportListView;
    m_totalRanking->setObjectName(QStringLiteral("TotalRanking"));
    tabPage(m_tabs, m_totalRanking, QStringLiteral("总分排名"));
    m_rankChanges = new ReportListView;
    m_rankChanges->setObjectName(QStringLiteral("RankChanges"));
    tabPage(m_tabs, m_rankChanges, QStringLiteral("进退步"));

    cmdPreview = placeButton(this, QStringLiteral("cmdPreview"), QStringLiteral("打印预览(&V)"), 120, 9240, 1335, 360);
    cmdPdf = placeButton(this, QStringLiteral("cmdPdf"), QStringLiteral("导出PDF"), 1560, 9240, 1335, 360);
    cmdCards = placeButton(this, QStringLiteral("cmdCards"), QStringLiteral("打印成绩单"), 3000, 9240, 1335, 360);
    cmdWeights = placeButton(this, QStringLiteral("cmdWeights"), QStringLiteral("总评权重(&Q)"), 4440, 9240, 1335, 360);
    // What goes to students and parents, below the report cards.
    cmdSlips = placeButton(this, QStringLiteral("cmdSlips"), QStringLiteral("打印成绩条"), 3000, 9720, 1335, 360);
    cmdStudentFiles
        = placeButton(this, QStringLiteral("cmdStudentFiles"), QStringLiteral("导出每生文件"), 4440, 9720, 1335, 360);

    // Enlarged, the chart takes most of the extra width and all the extra height; the text, the
    // figures and the rankings on the right move along and share the rest, the rankings growing down;
    // the print buttons under the chart move down with it.
    constexpr double kChartShare = 0.6;
    letWindowGrow(this,
        { { m_bandChart, 0, 0, kChartShare, 1 }, { m_figuresText, kChartShare, 0, 1 - kChartShare, 0 },
            { m_figures, kChartShare, 0, 1 - kChartShare, 0 }, { m_tabs, kChartShare, 0, 1 - kChartShare, 1 },
            { cmdPreview, 0, 1 }, { cmdPdf, 0, 1 }, { cmdCards, 0, 1 }, { cmdWeights, 0, 1 }, { cmdSlips, 0, 1 },
            { cmdStudentFiles, 0, 1 } });

    connect(m_runButton, &QPushButton::clicked, this, &StatisticsWindow::runStatistics);
    connectPrintButtons(
        cmdPreview, cmdPdf, [this] { return hasRun(); }, [this] { return printout(); });
    connect(cmdCards, &QPushButton::clicked, this, &StatisticsWindow::previewReportCards);
    connect(cmdWeights, &QPushButton::clicked, this, &StatisticsWindow::editWeights);
    connect(cmdSlips, &QPushButton::clicked, this, [this] { sendToStudents(previewScoreSlips); });
    connect(cmdStudentFiles, &QPushButton::clicked, this, [this] { sendToStudents(exportStudentFiles); });
    connect(m_major, &DataCombo::Click, this, &StatisticsWindow::narrowClassesToMajor);
    connect(m_class, &DataCombo::Click, this, &StatisticsWindow::narrowSubjectsToClass);
    connect(m_term, &DataCombo::Click, this, [this] {
        guarded([&] { followTerm(); });
        // A teacher's subjects are those of the term: the box follows it, keeping a subject still listed.
        if (m_class->Text().isEmpty())
            return;
        const QString subject = m_subject->Text();
        narrowSubjectsToClass();
        if (m_subject->items().contains(subject))
            m_subject->setText(subject);
    });
    connect(m_exam, &ExamBox::choiceChanged, this, &StatisticsWindow::offerComparedExams);
    connect(m_shown, &QComboBox::currentIndexChanged, this, [this] {
        if (m_run)
            fillRanking();
    });

    registerForm(this);
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    LastSelection::offerClassAndTerm(m_class, m_term);
    if (!m_class->Text().isEmpty())
        narrowSubjectsToClass(); // as a pick of the class does
    LastSelection::offer(m_subject, LastSelection::read().subject);
    if (!m_term->Text().isEmpty())
        guarded([&] { followTerm(); });
}

void StatisticsWindow::followTerm()
{
    if (m_exam->term() != m_term->Text())
        m_exam->setTerm(m_term->Text());
}

void StatisticsWindow::offerComparedExams()
{
    const ExamChoice choice = m_exam->choice();
    const std::optional<Exam> chosen = m_exam->exams().chosen(m_exam->term(), choice);
    const std::optional<Exam> before = chosen ? m_exam->exams().before(chosen->id) : std::nullopt;
    m_compared->clear();
    m_compared->addItem(QStringLiteral("（无）"), qint64(0));
    // 总评 against one of its own exams says little; an exam against 总评 neither: neither is offered.
    if (choice.kind == ExamChoice::Overall)
        return;
    for (const Exam& e : m_exam->exams().ofTerm(m_exam->term()))
        if (!chosen || e.id != chosen->id)
            m_compared->addItem(e.name, e.id);
    if (before)
        m_compared->setCurrentIndex(m_compared->findData(before->id));
}

ScoreShown StatisticsWindow::scoreShown() const { return ScoreShown(m_shown->currentIndex()); }

void StatisticsWindow::runStatistics()
{
    guarded([&] { refreshFigures(); });
}

void StatisticsWindow::narrowClassesToMajor()
{
    guarded([&] {
        narrowList(m_class,
            ScopedLists::ofVisibleClasses(
                QStringLiteral(" Select 班级名称 from 班级信息 where 所属专业=") + SqlText(m_major->Text()),
                QStringLiteral("班级名称")));
    });
}

void StatisticsWindow::narrowSubjectsToClass()
{
    guarded([&] {
        narrowList(m_subject,
            ScopedLists::ofVisibleSubjects(ClassHistory::subjectsOfClass(m_class->Text()), QStringLiteral("科目名称"),
                m_class->Text(), m_term->Text()));
    });
}

void StatisticsWindow::refreshFigures()
{
    strBandCounts.clear();
    if (!selectionMade())
        return;
    // One read of the class's whole grade in the term, for the chosen exam, gives every figure of the
    // run: the text, the table, the chart and both rankings agree because they are the same numbers.
    Run run;
    run.className = m_class->Text();
    run.term = m_term->Text();
    run.subject = m_oneSubject->isChecked() ? m_subject->Text() : QString();
    LastSelection::remember({ run.className, run.term, run.subject });
    followTerm(); // a term typed rather than picked
    const qint64 compared = m_compared->currentData().toLongLong();
    run.grade = SelectionScores::read({ QString(), run.className, run.term, QString(), true, m_exam->choice(),
        compared > 0 ? QList<qint64> { compared } : QList<qint64> {} });
    if (compared > 0)
        run.compared = run.grade.exams().byId(compared);
    if (run.compared)
        run.order = SubjectOrder::read(reportDb());
    run.marks = FullMarks::read(reportDb());
    run.levels = LevelSchemes::read(reportDb());
    for (const StudentResult& r : run.grade.results(run.term, run.subject, run.marks))
        if (r.className == run.className)
            run.inClass << r;
    m_run = std::move(run);
    const Thresholds thresholds = ReportSettings::thresholds();
    m_lastFigures = computeFigures(m_run->inClass, thresholds);
    m_runCaption
        = QStringLiteral("班级：%1    学期：%2    考试：%3    %4")
              .arg(m_run->className, m_run->term, m_exam->choiceName(),
                  m_run->subject.isEmpty() ? QStringLiteral("总成绩") : QStringLiteral("科目：") + m_run->subject);
    if (m_run->compared)
        m_runCaption += QStringLiteral("    进退步对比：") + m_run->compared->name;

    writeFigures(noScoresText(m_run->className, m_run->term, m_run->subject));
    if (m_lastFigures.anyScore
        && !LockedScores::allLocked(reportDb(), m_run->grade, m_run->className, m_run->term, m_run->subject))
        m_figuresText->appendText(kCrLf + LockedScores::notLockedNote());
    fillRanking();
    if (m_lastFigures.counted > 0)
        drawBandChart();
    showSelectionFigures(thresholds);
    fillRankChanges();
}

QHash<QString, RankMovement> StatisticsWindow::movements(const QString& subject) const
{
    const Run& run = *m_run;
    if (!run.compared)
        return {};
    return rankMovements(rankTotals(run.grade.results(run.term, subject, run.marks), run.className),
        rankTotals(run.grade.results(run.term, subject, run.marks, ExamChoice::of(run.compared->id)), run.className));
}

void StatisticsWindow::fillRankChanges()
{
    const Run& run = *m_run;
    resetList(m_rankChanges);
    for (const QString& caption : { QStringLiteral("科目"), QStringLiteral("人数"), QStringLiteral("班级名次平均进退"),
             QStringLiteral("年级名次平均进退") })
        m_rankChanges->addColumn(caption, kColumnWidth);
    if (!run.compared)
        return;
    // The subjects the class has rows in, in this exam or the other, in the school's order; then the total.
    QStringList subjects;
    for (const ExamChoice& choice : { run.grade.choice(), ExamChoice::of(run.compared->id) })
        for (const RankedScore& r : rankScores(run.grade, run.className, run.term, QString(), choice))
            if (!subjects.contains(r.subject))
                subjects << r.subject;
    subjects = run.order.arranged(subjects);
    for (const QString& subject : subjects + QStringList { QString() }) {
        const MeanMovement mean = meanMovement(movements(subject));
        QTreeWidgetItem* row = m_rankChanges->addRow(subject.isEmpty() ? QStringLiteral("总分") : subject);
        row->setText(1, QString::number(mean.students));
        row->setText(2, meanChangeText(mean.inClass));
        row->setText(3, meanChangeText(mean.inGrade));
    }
}

QString StatisticsWindow::noScoresText(const QString& className, const QString& term, const QString& subject)
{
    return QStringLiteral("%1在%2没有%3成绩").arg(className, term, subject);
}

bool StatisticsWindow::selectionMade()
{
    if (m_term->Text().isEmpty()) {
        ShowMsg(QStringLiteral("学期信息必选!"), MsgStyle::Information);
        return false;
    }
    m_figuresText->setText(QString());
    const QString className = m_class->Text();
    if (m_oneSubject->isChecked()) {
        const QString subject = m_subject->Text();
        if (className.isEmpty() || subject.isEmpty()) {
            ShowMsg(QStringLiteral("科目统计必须选择班级和科目!"), MsgStyle::Information);
            return false;
        }
        m_figuresText->setText(QStringLiteral("科目名称 : ") + subject + kCrLf);
        return true;
    }
    if (className.isEmpty()) {
        ShowMsg(QStringLiteral("总成绩统计必须选择班级 !"), MsgStyle::Information);
        return false;
    }
    m_figuresText->setText(QStringLiteral("总成绩:") + kCrLf);
    return true;
}

void StatisticsWindow::writeFigures(const QString& noScores)
{
    const ScoreFigures& f = m_lastFigures;
    vTotalCount = f.counted;
    QStringList counts;
    for (const int n : f.bands)
        counts << QString::number(n);
    strBandCounts = counts.join(u'|');
    if (!f.anyScore) {
        m_figuresText->appendText(kCrLf + noScores);
        return;
    }
    m_figuresText->appendText(kCrLf + QStringLiteral(" 总人数: ") + QString::number(f.counted)
        + QStringLiteral(" 总分数: ") + figureText(f.sum) + QStringLiteral(" 平均分:") + figureText(f.mean));
    for (int b = 0; b < kScoreBandCount; ++b)
        m_figuresText->appendText(kCrLf + QString::fromUtf8(scoreBands()[b].label) + counts[b]
            + QStringLiteral("  占: ") + shareText(f.bands[b], f.counted));
}

void StatisticsWindow::fillRanking()
{
    const Run& run = *m_run;
    resetList(m_ranking);
    for (const QString& caption :
        { QStringLiteral("排名"), QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("分数") })
        m_ranking->addColumn(caption, kColumnWidth);
    // One subject's ranking shows each student's 进退步 in it.
    const bool withChanges = run.compared && !run.subject.isEmpty();
    const QHash<QString, RankMovement> moved = withChanges ? movements(run.subject) : QHash<QString, RankMovement> {};
    if (withChanges)
        for (const QString& caption : { QStringLiteral("班级进退"), QStringLiteral("年级进退") })
            m_ranking->addColumn(caption, kColumnWidth);
    const ScoreShown shown = scoreShown();
    for (const RankedScore& r : rankScores(run.grade, run.className, run.term, run.subject, run.grade.choice())) {
        const SelectionScores::Student& s = run.grade.students()[r.student];
        QTreeWidgetItem* row = m_ranking->addRow(r.rank ? QString::number(*r.rank) : QString());
        row->setText(1, s.number);
        row->setText(2, s.name);
        row->setText(
            3, shownScore(r.cell.score, r.cell.mark, run.marks.of(r.subject), run.levels.forSubject(r.subject), shown));
        if (withChanges) {
            const RankMovement m = moved.value(studentKey(s.number, s.name, s.className));
            row->setText(4, rankChangeText(m.inClass));
            row->setText(5, rankChangeText(m.inGrade));
        }
    }
}

void StatisticsWindow::showSelectionFigures(const Thresholds& thresholds)
{
    const Run& run = *m_run;
    const QStringList headers = { QStringLiteral("项目"), QStringLiteral("数值") };
    if (!m_lastFigures.anyScore) {
        m_figures->setContents(
            headers, { { QStringLiteral("成绩"), noScoresText(run.className, run.term, run.subject) } });
    } else {
        // The levels of the subject's scheme; of a total, its share of the full marks by the default one.
        const LevelScheme& scheme
            = run.subject.isEmpty() ? run.levels.defaultScheme() : run.levels.forSubject(run.subject);
        m_figures->setContents(
            headers, figureRows(m_lastFigures, thresholds) + levelRows(levelCounts(run.inClass, scheme)));
    }

    resetList(m_totalRanking);
    // With an exam compared, each rank is followed by its 进退步.
    QStringList rankingHeaders = totalRankingHeaders();
    if (run.compared) {
        rankingHeaders.insert(1, QStringLiteral("班级进退"));
        rankingHeaders.insert(3, QStringLiteral("年级进退"));
    }
    for (const QString& caption : rankingHeaders)
        m_totalRanking->addColumn(caption, kColumnWidth);
    QList<TotalRankingRow> totals = rankTotals(run.grade.results(run.term, QString(), run.marks), run.className);
    noteMarks(totals, run.grade, run.term, run.grade.choice());
    const QHash<QString, RankMovement> moved = movements(QString());
    const QList<QStringList> cellsOfRows = totalRankingCells(totals);
    for (int i = 0; i < totals.size(); ++i) {
        QStringList cells = cellsOfRows[i];
        if (run.compared) {
            const RankMovement m = moved.value(studentKey(totals[i].result));
            cells.insert(1, rankChangeText(m.inClass));
            cells.insert(3, rankChangeText(m.inGrade));
        }
        QTreeWidgetItem* row = m_totalRanking->addRow(cells.value(0));
        for (int c = 1; c < cells.size(); ++c)
            row->setText(c, cells[c]);
    }
}

bool StatisticsWindow::hasRun() const
{
    if (m_ranking->columnCount() > 0)
        return true;
    ShowMsg(QStringLiteral("请先生成排名!"), MsgStyle::Information);
    return false;
}

PrintDocument StatisticsWindow::printout() const
{
    PrintDocument doc { windowTitle(), { m_runCaption }, {} };
    doc.blocks << PrintBlock::picture(m_bandChart->grab().toImage()) << PrintBlock::heading(QStringLiteral("统计"));
    for (const QString& line : m_figuresText->Text().split(kCrLf))
        if (!line.isEmpty())
            doc.blocks << PrintBlock::line(line);
    doc.blocks << PrintBlock::table(m_figures->headers(), m_figures->rows())
               << PrintBlock::heading(QStringLiteral("排名")) << listViewTable(m_ranking)
               << PrintBlock::heading(QStringLiteral("总分排名")) << listViewTable(m_totalRanking);
    if (m_run && m_run->compared)
        doc.blocks << PrintBlock::heading(QStringLiteral("进退步（与%1相比）").arg(m_run->compared->name))
                   << listViewTable(m_rankChanges);
    return doc;
}

void StatisticsWindow::previewReportCards()
{
    const QString className = m_class->Text();
    const QString term = m_term->Text();
    if (!choicesMade({ { className.isEmpty() || term.isEmpty(), QStringLiteral("打印成绩单必须选择班级和学期!") } }))
        return;
    guarded([&] {
        followTerm();
        // The cards of the chosen exam (or 总评), ranks compared as the box says, scores shown as 显示 says;
        // full marks and levels are read only where a level is shown.
        const qint64 compared = m_compared->currentData().toLongLong();
        const SelectionScores grade = SelectionScores::read({ QString(), className, term, QString(), true,
            m_exam->choice(), compared > 0 ? QList<qint64> { compared } : QList<qint64> {} });
        // What the cards may show is the school's policy; where it leaves scores to the window, 显示 says.
        ReportCardOptions options = readStudentPrintoutOptions(PublicationPolicy::ReportCard, scoreShown());
        options.examName = m_exam->choiceName();
        if (compared > 0)
            options.compared = grade.exams().byId(compared);
        if (!LockedScores::allLocked(reportDb(), grade, className, term, QString()))
            options.note = LockedScores::notLockedNote();
        PrintDocument cards = reportCards(grade, className, term, options);
        if (cards.blocks.isEmpty()) {
            ShowMsg(QStringLiteral("该班级没有学生!"), MsgStyle::Information);
            return;
        }
        bool anyScore = false;
        const QList<QMap<QString, SelectionScores::Cell>> cells = grade.cells(term, grade.choice());
        for (int i = 0; i < cells.size() && !anyScore; ++i)
            if (grade.students()[i].className == className)
                for (const SelectionScores::Cell& c : cells[i])
                    anyScore = anyScore || c.score.has_value();
        if (!anyScore) {
            ShowMsg(noScoresText(className, term, QString()) + u'!', MsgStyle::Information);
            return;
        }
        cards.title = QStringLiteral("成绩单 %1 %2 %3").arg(className, term, m_exam->choiceName());
        previewDocument(std::move(cards));
    });
}

void StatisticsWindow::sendToStudents(void (*output)(const ClassPrintoutChoice&))
{
    const QString className = m_class->Text();
    const QString term = m_term->Text();
    if (!choicesMade({ { className.isEmpty() || term.isEmpty(), QStringLiteral("请选择班级和学期!") } }))
        return;
    guarded([&] {
        followTerm();
        output({ className, term, m_exam->choice(), m_exam->choiceName(), scoreShown(),
            m_compared->currentData().toLongLong() });
    });
}

void StatisticsWindow::editWeights()
{
    const QString term = m_term->Text();
    if (!choicesMade({ { term.isEmpty(), QStringLiteral("请选择学期!") } }))
        return;
    // A 总评 on screen is of the weights just saved.
    if (editExamWeights(this, term) && m_run && m_run->term == term
        && m_run->grade.choice().kind == ExamChoice::Overall)
        runStatistics();
}

void StatisticsWindow::drawBandChart()
{
    const QStringList bands = QStringLiteral("0-59，60-69，70-79，80-89，90-100").split(u'，');
    const QStringList counts = (strBandCounts + u'|').split(u'|');
    QList<qreal> values;
    for (int i = 0; i < bands.size(); ++i)
        values << qreal(ValToLong(counts.value(i)));
    m_bandChart->draw(QStringLiteral("分数 人数比例"), bands, values, qreal(vTotalCount));
}
