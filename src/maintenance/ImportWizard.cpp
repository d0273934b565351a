#include "maintenance/ImportWizard.h"

#include "data/DbError.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportPreviewModel.h"
#include "shell/BusyCursor.h"
#include "shell/FormControls.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char* const kWindowNames[] = { "frmImportStudents", "frmImportScores", "frmImportAssignments" };
const char* const kCaptions[] = { "导入学生", "导入成绩", "导入任课安排" };
const char* const kCreateCaptions[]
    = { "新建不存在的班级", "新建不存在的学期（新科目在预览中勾选）", "创建不存在的班级、科目和学期" };
} // namespace

ImportWizard::ImportWizard(ImportTarget target, QWidget* parent)
    : QDialog(parent)
    , m_target(target)
{
    setObjectName(QString::fromLatin1(kWindowNames[int(target)]));
    setWindowTitle(QString::fromUtf8(kCaptions[int(target)]));
    m_previewModel = new ImportPreviewModel(this);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_run)
            m_progress->setValue(int(m_run->share() * 1000));
    });
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildSourcePage());
    m_pages->addWidget(buildMappingPage());
    m_pages->addWidget(buildPreviewPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(900, 600);
}

// A step still running is cancelled and waited for (a write then writes nothing); the pages go
// next: their views ask the preview model, which reads the plan, while they are torn down.
ImportWizard::~ImportWizard()
{
    m_run.reset();
    delete m_pages;
}

QWidget* ImportWizard::buildSourcePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    txtFile = new QLineEdit(page);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    QPushButton* browse = namedButton(page, "cmdBrowse", QStringLiteral("浏览…"));
    connect(browse, &QPushButton::clicked, this, &ImportWizard::chooseFile);
    grid->addWidget(new QLabel(QStringLiteral("文件（.xlsx、.csv）："), page), 0, 0);
    grid->addWidget(txtFile, 0, 1);
    grid->addWidget(browse, 0, 2);
    cboSheet = new QComboBox(page);
    cboSheet->setObjectName(QStringLiteral("cboSheet"));
    grid->addWidget(new QLabel(QStringLiteral("工作表："), page), 1, 0);
    grid->addWidget(cboSheet, 1, 1);
    txtPaste = new QPlainTextEdit(page);
    txtPaste->setObjectName(QStringLiteral("txtPaste"));
    txtPaste->setPlaceholderText(QStringLiteral("或者把从电子表格复制的内容（含标题行）粘贴在这里"));
    grid->addWidget(new QLabel(QStringLiteral("粘贴的内容："), page), 2, 0, Qt::AlignTop);
    grid->addWidget(txtPaste, 2, 1, 1, 2);
    cboLayout = new QComboBox(page);
    cboLayout->setObjectName(QStringLiteral("cboLayout"));
    cboTerm = new DataCombo(page);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setDataSource(QStringLiteral("select 学期名称 from 学期信息"));
    cboExam = new ExamBox(ExamBox::ExamsOnly, page);
    cboExam->setObjectName(QStringLiteral("cboExam"));
    if (m_target != ImportTarget::Scores) {
        cboLayout->addItem(m_target == ImportTarget::Students ? QStringLiteral("学号、姓名、所属班级")
                                                              : QStringLiteral("教师、班级、科目、学期"));
        cboTerm->hide();
        cboExam->hide();
    } else {
        cboLayout->addItem(QStringLiteral("每行一个成绩：学号、科目名称、学期信息、分数（可有“考试”列）"));
        cboLayout->addItem(QStringLiteral("班级成绩表：学号、姓名、每科一列（学期和考试在下面选）"));
        grid->addWidget(new QLabel(QStringLiteral("班级成绩表的学期："), page), 4, 0);
        auto* termRow = new QHBoxLayout;
        termRow->addWidget(cboTerm, 1);
        auto* examLabel = new QLabel(QStringLiteral("考试："), page);
        examLabel->setBuddy(cboExam);
        termRow->addWidget(examLabel);
        termRow->addWidget(cboExam, 1);
        grid->addLayout(termRow, 4, 1);
        // Term and exam are asked only for the class-sheet layout; the long layout has the term on
        // every row, and the exam in its 考试 column or else the term's main exam.
        cboTerm->setEnabledState(false);
        cboExam->setEnabled(false);
        connect(cboLayout, &QComboBox::currentIndexChanged, this, [this](int index) {
            cboTerm->setEnabledState(index == 1);
            cboExam->setEnabled(index == 1);
        });
        connect(cboTerm, &DataCombo::Change, this, [this] { guarded([this] { showExamsOfTerm(); }); });
    }
    grid->addWidget(new QLabel(QStringLiteral("格式："), page), 3, 0);
    grid->addWidget(cboLayout, 3, 1);
    chkCreate = new QCheckBox(QString::fromUtf8(kCreateCaptions[int(m_target)]), page);
    chkCreate->setObjectName(QStringLiteral("chkCreate"));
    grid->addWidget(chkCreate, 5, 1);
    cboEncoding = new QComboBox(page);
    cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
    cboEncoding->addItems({ QStringLiteral("自动识别"), QStringLiteral("UTF-8"), QStringLiteral("GB18030") });
    grid->addWidget(new QLabel(QStringLiteral("文本文件的编码："), page), 6, 0);
    grid->addWidget(cboEncoding, 6, 1);
    QPushButton* next = namedButton(page, "cmdNext", QStringLiteral("下一步"));
    connect(next, &QPushButton::clicked, this, [this] { guarded([this] { goToNextPage(); }); });
    grid->addWidget(next, 7, 2);
    connect(txtFile, &QLineEdit::editingFinished, this, [this] {
        cboSheet->clear();
        cboSheet->addItems(source().sheetNames());
    });
    return page;
}

QWidget* ImportWizard::buildMappingPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("文件的标题与所需的列不一致，请为每一项选择文件中的列："), page));
    m_mappingGrid = new QGridLayout;
    layout->addLayout(m_mappingGrid);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    QPushButton* back = namedButton(page, "cmdMappingBack", QStringLiteral("上一步"));
    QPushButton* next = namedButton(page, "cmdMappingNext", QStringLiteral("下一步"));
    connect(back, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(0); });
    connect(next, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_mappingCombos.size(); ++i)
            m_columns[i] = m_mappingCombos[i]->currentIndex() - 1;
        if (m_columns.contains(-1)) {
            ShowMsg(QStringLiteral("每一项都要选一列!"), MsgStyle::Information);
            return;
        }
        if (m_examColumnBox)
            m_examColumn = m_examColumnBox->currentIndex() - 1;
        m_chosenKey = m_mappingKey;
        m_chosenColumns = m_columns;
        m_chosenExamColumn = m_examColumn;
        guarded([this] { buildPreview(); });
    });
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    layout->addLayout(buttons);
    return page;
}

QWidget* ImportWizard::buildPreviewPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    lblCounts = new QLabel(page);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    layout->addWidget(lblCounts);
    lblEncoding = new QLabel(page);
    lblEncoding->setObjectName(QStringLiteral("lblEncoding"));
    layout->addWidget(lblEncoding);
    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 1000);
    cmdCancel = namedButton(page, "cmdCancel", QStringLiteral("取消"));
    connect(cmdCancel, &QPushButton::clicked, this, &ImportWizard::cancel);
    progressRow->addWidget(m_progress);
    progressRow->addWidget(cmdCancel);
    layout->addLayout(progressRow);
    lblColumns = new QLabel(page);
    lblColumns->setObjectName(QStringLiteral("lblColumns"));
    lblColumns->setWordWrap(true);
    layout->addWidget(lblColumns);
    lblNewSubjects = new QLabel(QStringLiteral("文件中有库里没有的科目。勾选的科目将新建，它的成绩一起导入："), page);
    layout->addWidget(lblNewSubjects);
    lstNewSubjects = new QListWidget(page);
    lstNewSubjects->setObjectName(QStringLiteral("lstNewSubjects"));
    lstNewSubjects->setFlow(QListView::LeftToRight);
    lstNewSubjects->setWrapping(true);
    lstNewSubjects->setMaximumHeight(fontMetrics().height() * 4);
    connect(lstNewSubjects, &QListWidget::itemChanged, this, [this] { guarded([this] { newSubjectsChosen(); }); });
    layout->addWidget(lstNewSubjects);
    m_preview = new QTableView(page);
    m_preview->setObjectName(QStringLiteral("gridPreview"));
    m_preview->setModel(m_previewModel);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->hide();
    layout->addWidget(m_preview, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* back = namedButton(page, "cmdPreviewBack", QStringLiteral("上一步"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (!m_running)
            m_pages->setCurrentIndex(m_mapped ? 1 : 0); // the mapping page keeps its choices
    });
    cmdSaveRefused = namedButton(page, "cmdSaveRefused", QStringLiteral("保存被拒绝的行…"));
    connect(cmdSaveRefused, &QPushButton::clicked, this, [this] { guarded([this] { saveRefusedRows(); }); });
    cmdImport = namedButton(page, "cmdImport", QStringLiteral("导入"));
    connect(cmdImport, &QPushButton::clicked, this, [this] { guarded([this] { importRows(); }); });
    QPushButton* close = namedButton(page, "cmdClose", QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (!m_running)
            reject();
    });
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(cmdSaveRefused);
    buttons->addWidget(cmdImport);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    return page;
}

ImportKind ImportWizard::kind() const
{
    if (m_target == ImportTarget::Students)
        return ImportKind::Students;
    if (m_target == ImportTarget::Assignments)
        return ImportKind::Assignments;
    return cboLayout->currentIndex() == 1 ? ImportKind::ClassSheet : ImportKind::ScoresLong;
}

void ImportWizard::showExamsOfTerm()
{
    if (!m_exams)
        m_exams = ExamCatalog::read(gCurrentDb.get());
    cboExam->setTerm(cboTerm->Text().trimmed(), *m_exams);
}

ImportSource ImportWizard::source() const
{
    const QString path = txtFile->text().trimmed();
    ImportSource s = path.isEmpty() ? ImportSource::fromText(txtPaste->toPlainText()) : ImportSource::fromFile(path);
    s.setSheet(std::max(0, cboSheet->currentIndex()));
    s.setEncoding(TextEncoding(cboEncoding->currentIndex())); // in the order of TextEncoding
    return s;
}

void ImportWizard::chooseFile()
{
    const QString path = gateway().openFileName(QStringLiteral("选择要导入的文件"), QString(),
        QStringLiteral("Excel 工作簿或 CSV 文件 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    txtFile->setText(path);
    cboSheet->clear();
    cboSheet->addItems(source().sheetNames());
}

void ImportWizard::goToNextPage()
{
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty() && txtPaste->toPlainText().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请选择文件或粘贴要导入的内容!"), MsgStyle::Information);
        return;
    }
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        ShowMsg(QStringLiteral("找不到文件“%1”!").arg(path), MsgStyle::Information);
        return;
    }
    if (kind() == ImportKind::ClassSheet && cboTerm->Text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请选择班级成绩表的学期!"), MsgStyle::Information);
        return;
    }
    if (kind() == ImportKind::ClassSheet) {
        // The exams as they are now; the exam of the same name stays chosen.
        m_exams.reset();
        showExamsOfTerm();
    }
    if (cboSheet->count() == 0 && source().isWorkbook())
        cboSheet->addItems(source().sheetNames());
    m_pages->setCurrentIndex(2);
    m_previewModel->setPlan(nullptr);
    m_plan.reset();
    lblEncoding->clear();
    auto read = std::make_shared<ImportRows>();
    auto error = std::make_shared<QString>();
    const ImportSource from = source();
    start(
        nullptr,
        [from, read, error](Database*, const auto&) { from.readHeader(&read->headers, error.get(), read.get()); },
        [this, read, error] { headerRead(*read, *error); });
}

void ImportWizard::headerRead(const ImportRows& read, const QString& error)
{
    if (stepFailed(error))
        return;
    lblCounts->clear();
    const bool found = cboEncoding->currentIndex() == 0;
    lblEncoding->setText(read.encoding.isEmpty()
            ? QString()
            : QStringLiteral("文本文件按 %1 编码读取%2。")
                  .arg(read.encoding, found ? QStringLiteral("（自动识别）") : QString()));
    if (read.strayLine > 0)
        ShowMsg(QStringLiteral("文件“%1”看来是 UTF-8 编码，但第 %2 行有不是 UTF-8 的字节，因此按 GB18030 编码读取，"
                               "其中的汉字可能不对。请改正这一行，或者在第一页的“文本文件的编码”中选择文件的编码。")
                    .arg(source().path(), QString::number(read.strayLine)),
            MsgStyle::Information);
    m_headers = read.headers;
    if (m_headers.isEmpty()) {
        m_pages->setCurrentIndex(0);
        ShowMsg(QStringLiteral("没有可以导入的内容（找不到标题行）!"), MsgStyle::Information);
        return;
    }
    const QStringList fields = importFields(kind());
    m_columns = matchColumns(fields, m_headers);
    m_examColumn = kind() == ImportKind::ScoresLong ? matchColumns({ QStringLiteral("考试") }, m_headers).value(0) : -1;
    if (kind() == ImportKind::ClassSheet && classSheetSubjectColumns(m_headers).isEmpty()) {
        m_pages->setCurrentIndex(0);
        ShowMsg(QStringLiteral("班级成绩表中没有科目列!"), MsgStyle::Information);
        return;
    }
    m_mapped = m_columns.contains(-1);
    if (!m_mapped) {
        buildPreview();
        return;
    }
    // The mapping step: one choice of column per field, as chosen last time for the same columns.
    m_mappingKey = (fields + QStringList { QString() } + m_headers).join(QChar(0x1f));
    if (m_mappingKey == m_chosenKey) {
        m_columns = m_chosenColumns;
        m_examColumn = m_chosenExamColumn;
    }
    while (QLayoutItem* item = m_mappingGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_mappingCombos.clear();
    for (int i = 0; i < fields.size(); ++i) {
        auto* combo = new QComboBox(m_pages->widget(1));
        combo->setObjectName(QStringLiteral("cboColumn%1").arg(i));
        combo->addItem(QStringLiteral("（请选择）"));
        combo->addItems(m_headers);
        combo->setCurrentIndex(m_columns[i] + 1);
        m_mappingGrid->addWidget(new QLabel(fields[i], m_pages->widget(1)), i, 0);
        m_mappingGrid->addWidget(combo, i, 1);
        m_mappingCombos << combo;
    }
    // One score a row may name its exam; without a column, each row's term's main exam.
    m_examColumnBox = nullptr;
    if (kind() == ImportKind::ScoresLong) {
        m_examColumnBox = new QComboBox(m_pages->widget(1));
        m_examColumnBox->setObjectName(QStringLiteral("cboColumnExam"));
        m_examColumnBox->addItem(QStringLiteral("（不选：学期的主考试）"));
        m_examColumnBox->addItems(m_headers);
        m_examColumnBox->setCurrentIndex(m_examColumn + 1);
        const int row = int(fields.size());
        m_mappingGrid->addWidget(new QLabel(QStringLiteral("考试（可不选）"), m_pages->widget(1)), row, 0);
        m_mappingGrid->addWidget(m_examColumnBox, row, 1);
    }
    m_pages->setCurrentIndex(1);
}

void ImportWizard::setRunning(bool running)
{
    m_running = running;
    cmdCancel->setEnabled(running);
    if (running) {
        m_cancelled = false;
        cmdImport->setEnabled(false);
        cmdSaveRefused->setEnabled(false);
        lstNewSubjects->setEnabled(false);
        m_progress->setValue(0);
        lblCounts->setText(QStringLiteral("正在读取……"));
        m_progressTimer->start();
    } else {
        m_progressTimer->stop();
        lstNewSubjects->setEnabled(true);
    }
}

void ImportWizard::cancel()
{
    m_cancelled = true;
    if (m_run)
        m_run->cancel();
}

void ImportWizard::start(Database* db, ImportRun::Step step, std::function<void()> done)
{
    setRunning(true);
    m_run = std::make_unique<ImportRun>(db, std::move(step));
    connect(m_run.get(), &ImportRun::finished, this, [this, done = std::move(done)] {
        if (!m_run || m_run->isRunning())
            return;
        const std::unique_ptr<ImportRun> run = std::move(m_run);
        setRunning(false);
        m_cancelled = m_cancelled || run->cancelled();
        if (run->error()) {
            // The database could not be read or written: the step's error as every handler shows one;
            // a preview stays, to import again.
            if (m_plan)
                showCounts();
            else
                lblCounts->setText(QStringLiteral("读取失败，没有导入任何内容。"));
            const DbError e = *run->error();
            guarded([&e] { throw e; });
            return;
        }
        m_progress->setValue(int(run->share() * 1000));
        done();
    });
}

bool ImportWizard::stepFailed(const QString& error)
{
    if (m_cancelled) {
        lblCounts->setText(QStringLiteral("已取消，没有导入任何内容。"));
        return true;
    }
    if (error.isEmpty())
        return false;
    lblCounts->setText(error);
    ShowMsg(error, MsgStyle::Information);
    return true;
}

void ImportWizard::buildPreview()
{
    m_pages->setCurrentIndex(2);
    m_previewModel->setPlan(nullptr);
    m_plan.reset();
    showColumns();
    // What the step needs of the window, read here.
    const ImportKind kind = this->kind();
    const QString term = cboTerm->Text();
    const bool create = chkCreate->isChecked();
    const ExamChoice exam = kind == ImportKind::ClassSheet ? cboExam->choice() : ExamChoice::main();
    const QStringList headers = m_headers;
    const QList<int> columns = m_columns;
    const int examColumn = m_examColumn;
    const AccountScope scope = currentScope();
    const QSet<QString> chosen = m_chosenSubjects;
    const ImportSource from = source();
    const int chunkRows = m_chunkRows;
    auto made = std::make_shared<std::unique_ptr<ImportPlan>>();
    auto error = std::make_shared<QString>();
    start(
        &gCurrentDb.get(),
        [=](Database* db, const std::function<bool(double)>& progress) {
            auto plan = std::make_unique<ImportPlan>(*db, kind, term, create, exam);
            plan->setColumns(headers, columns);
            plan->setScope(scope);
            if (kind == ImportKind::ScoresLong)
                plan->setExamColumn(examColumn);
            plan->setChosenSubjects(chosen);
            if (chunkRows > 0)
                plan->setChunkRows(chunkRows);
            if (plan->read(from, progress, error.get()))
                *made = std::move(plan);
        },
        [this, made, error] { previewBuilt(std::move(*made), *error); });
}

void ImportWizard::previewBuilt(std::unique_ptr<ImportPlan> plan, const QString& error)
{
    if (stepFailed(error) || !plan)
        return;
    plan->setDatabase(gCurrentDb.get()); // the step's connection is gone
    m_plan = std::move(plan);
    m_progress->setValue(1000);
    m_previewModel->setPlan(m_plan.get());
    m_preview->resizeColumnsToContents();
    showColumns();
    showCounts();
}

void ImportWizard::showColumns()
{
    QStringList leftOut;
    if (m_plan)
        for (const auto& [header, why] : m_plan->leftOutColumns())
            leftOut << QStringLiteral("%1（%2）").arg(header, why);
    lblColumns->setText(leftOut.isEmpty() ? QString() : QStringLiteral("不导入的列：") + leftOut.join(u'、'));
    lblColumns->setVisible(!leftOut.isEmpty());
    const QSignalBlocker blocker(lstNewSubjects);
    lstNewSubjects->clear();
    lstNewSubjects->setEnabled(true);
    if (m_plan)
        for (const ImportPlan::NewSubject& offer : m_plan->newSubjects()) {
            auto* item = new QListWidgetItem(QStringLiteral("%1（%2 个成绩）").arg(offer.name).arg(offer.scores));
            item->setData(Qt::UserRole, offer.name);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(m_plan->chosenSubjects().contains(offer.name) ? Qt::Checked : Qt::Unchecked);
            lstNewSubjects->addItem(item);
        }
    lblNewSubjects->setVisible(lstNewSubjects->count() > 0);
    lstNewSubjects->setVisible(lstNewSubjects->count() > 0);
}

void ImportWizard::newSubjectsChosen()
{
    if (!m_plan || m_running || !lstNewSubjects->isEnabled())
        return;
    QSet<QString> chosen;
    for (int i = 0; i < lstNewSubjects->count(); ++i)
        if (lstNewSubjects->item(i)->checkState() == Qt::Checked)
            chosen.insert(lstNewSubjects->item(i)->data(Qt::UserRole).toString());
    m_chosenSubjects = chosen;
    buildPreview(); // the rows read and classified again, with the ticks
}

namespace {
// "缺考 2、作弊 1" (unit "条" in the closing message) for the marks among the rows written.
QString marksText(const ImportPlan& plan, const QString& unit)
{
    QStringList parts;
    for (const auto& [word, count] : plan.markCounts())
        parts << QStringLiteral("%1 %2%3").arg(word).arg(count).arg(unit);
    return parts.join(u'、');
}
} // namespace

void ImportWizard::showCounts()
{
    if (kind() == ImportKind::Assignments) {
        lblCounts->setText(QStringLiteral("新增 %1，已有 %2，拒绝 %3")
                               .arg(m_plan->count(ImportItem::New))
                               .arg(m_plan->count(ImportItem::Unchanged))
                               .arg(m_plan->count(ImportItem::Refused)));
        cmdImport->setEnabled(m_plan->count(ImportItem::New) > 0);
        cmdSaveRefused->setEnabled(m_plan->count(ImportItem::Refused) > 0);
        return;
    }
    const QString marks = marksText(*m_plan, QString());
    lblCounts->setText(QStringLiteral("新增 %1，修改 %2，不变 %3，拒绝 %4")
                           .arg(m_plan->count(ImportItem::New))
                           .arg(m_plan->count(ImportItem::Change))
                           .arg(m_plan->count(ImportItem::Unchanged))
                           .arg(m_plan->count(ImportItem::Refused))
        + (marks.isEmpty() ? QString() : QStringLiteral("；其中") + marks));
    cmdImport->setEnabled(m_plan->count(ImportItem::New) + m_plan->count(ImportItem::Change) > 0);
    cmdSaveRefused->setEnabled(m_plan->count(ImportItem::Refused) > 0);
}

void ImportWizard::importRows()
{
    if (!m_plan || m_running)
        return;
    const ImportPlan* plan = m_plan.get();
    const ScoreActor actor = currentActor();
    const int chunkRows = m_chunkRows;
    auto written = std::make_shared<ImportWrite>();
    start(
        &gCurrentDb.get(),
        [plan, actor, chunkRows, written](Database* db, const std::function<bool(double)>& progress) {
            *written = chunkRows > 0 ? writeImport(*db, *plan, actor, progress, chunkRows)
                                     : writeImport(*db, *plan, actor, progress);
        },
        [this, written] { imported(*written); });
    lblCounts->setText(QStringLiteral("正在导入……"));
}

void ImportWizard::imported(const ImportWrite& written)
{
    if (written.cancelled) {
        // Rolled back: the preview stays, to import later.
        showCounts();
        lblCounts->setText(lblCounts->text() + QStringLiteral("\n已取消，没有导入任何内容。"));
        return;
    }
    if (!written.refusal.isEmpty()) {
        // The preview stays as it is, to import once the lock is lifted.
        showCounts();
        ShowMsg(written.refusal + QStringLiteral("\r\n没有导入任何内容。"), MsgStyle::ExclamationIcon);
        return;
    }
    if (written.conflictCount > 0) {
        QStringList lines;
        for (const ImportConflict& c : std::as_const(written.conflicts))
            lines << conflictText(c);
        ShowMsg(QStringLiteral("有 %1 条在预览之后已被别人修改或添加，没有导入任何内容：\n%2\n"
                               "已按现在的数据重新预览，核对后再按“导入”。")
                    .arg(written.conflictCount)
                    .arg(listedLines(lines)),
            MsgStyle::Information);
        buildPreview();
        return;
    }
    showCounts();
    // Written: a second press, or another choice of new subjects, would add the new rows twice.
    cmdImport->setEnabled(false);
    lstNewSubjects->setEnabled(false);
    if (kind() == ImportKind::Assignments) {
        // Counted as written: rows another program added since the preview were kept once.
        const TeachingAssignments::Added& a = written.assignmentsWritten;
        ShowMsg(QStringLiteral("导入完成：新增 %1 条任课安排；%2 条已有，不重复添加；%3 条被拒绝，没有导入。")
                    .arg(a.added)
                    .arg(m_plan->count(ImportItem::Unchanged) + a.kept)
                    .arg(m_plan->count(ImportItem::Refused)),
            MsgStyle::Information);
        return;
    }
    const QString marks = marksText(*m_plan, QStringLiteral(" 条"));
    ShowMsg(QStringLiteral("导入完成：新增 %1 条、修改 %2 条%3；%4 条不变，%5 条被拒绝，没有导入。")
                .arg(m_plan->count(ImportItem::New))
                .arg(m_plan->count(ImportItem::Change))
                .arg(marks.isEmpty() ? QString() : QStringLiteral("（其中") + marks + u'）')
                .arg(m_plan->count(ImportItem::Unchanged))
                .arg(m_plan->count(ImportItem::Refused)),
        MsgStyle::Information);
}

void ImportWizard::saveRefusedRows()
{
    if (!m_plan)
        return;
    const QList<QPair<QStringList, QString>> rows = m_plan->refusedRows();
    QStringList headers = m_plan->headers();
    const int width = int(headers.size());
    headers << QStringLiteral("原因");
    // Written and shown like every export, to be corrected and imported again.
    writeWorkbook(
        headers, int(rows.size()),
        [&](int r, int c) -> QVariant {
            return c < width ? QVariant(rows[r].first.value(c)) : QVariant(rows[r].second);
        },
        windowTitle() + QStringLiteral("-被拒绝的行"));
}
