#include "WindowsBench.h"

#include "EntryImportBench.h"
#include "Measure.h"

#include "analysis/ClassComparison.h"
#include "analysis/ClassComparisonWindow.h"
#include "analysis/ReportCards.h"
#include "analysis/ReportSettings.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/SelectionScores.h"
#include "analysis/TrendWindow.h"
#include "data/Database.h"
#include "data/DatabaseBackup.h"
#include "data/FullMarks.h"
#include "data/LargeSchool.h"
#include "data/SubjectOrder.h"
#include "export/DocumentPainter.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ImportColumns.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportSource.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace {

int g_count = 0;

// One window's step: its median time and the statements it sent (those of one run).
void step(const char* what, int reps, const std::function<void()>& fn, const std::function<void()>& setup = {})
{
    int statements = 0;
    const double ms = measure::medianMillis(
        reps,
        [&] {
            const int before = g_count;
            fn();
            statements = g_count - before;
        },
        setup);
    std::printf("%-52s %10.1f %8d\n", what, ms, statements);
    std::fflush(stdout);
}

template <typename T> T* child(QObject* w, const char* name) { return w->findChild<T*>(QString::fromUtf8(name)); }

void queryWindow(int reps)
{
    ScoreQueryWindow w;
    step("基础查询: open (its four combos fill)", reps, [&] {
        w.hide();
        w.show();
    });
    child<DataCombo>(&w, "Text2")->setText(QStringLiteral("2021000000"));
    child<DataCombo>(&w, "Text4")->setText(LargeSchool::termName(0));
    step("基础查询: 学号成绩查询", reps, [&] { w.queryStudentScores(); });
    child<DataCombo>(&w, "班级")->setText(LargeSchool::className(0));
    step("基础查询: 全部成绩查询 (class sheet 60 x 12)", reps, [&] { w.showClassSheet(); });
}

void comparisonWindow(int reps)
{
    ClassComparisonWindow w;
    w.show();
    child<DataCombo>(&w, "学期信息")->setText(LargeSchool::termName(0));
    child<QRadioButton>(&w, "Option2")->setChecked(true);
    step("班级对比: every class, 总成绩", reps, [&] { w.runComparison(); });
    {
        const QString term = LargeSchool::termName(0);
        SelectionScores read;
        step("  of it: read every score row of the term", reps, [&] {
            read = SelectionScores::read({ QString(), QString(), term, QString(), false, {}, {} });
        });
        QList<ClassComparisonRow> rows;
        const FullMarks marks;
        step("  of it: the figures per class", reps,
            [&] { rows = compareClasses(read, {}, term, QString(), marks, ReportSettings::thresholds()); });
        step("  of it: the means per subject for the chart", reps,
            [&] { subjectMeans(read, rows, term, QString(), marks); });
    }
    child<DataCombo>(&w, "专业")->setText(QStringLiteral("专业01"));
    step("班级对比: one major, 总成绩", reps, [&] { w.runComparison(); });
    child<DataCombo>(&w, "专业")->setText(QString());
    child<DataCombo>(&w, "科目名称")->setText(LargeSchool::subjectName(0));
    child<QRadioButton>(&w, "Option1")->setChecked(true);
    step("班级对比: every class, one subject", reps, [&] { w.runComparison(); });
}

void trendWindow(int reps)
{
    TrendWindow w;
    w.show();
    child<DataCombo>(&w, "班级")->setText(LargeSchool::className(0));
    child<DataCombo>(&w, "学号")->setText(QStringLiteral("2021000000"));
    child<QRadioButton>(&w, "Option2")->setChecked(true);
    step("成绩趋势: one student, 总成绩, 8 terms", reps, [&] { w.showTrend(); });
}

void reportCardsCase(int reps)
{
    const QString cls = LargeSchool::className(0), term = LargeSchool::termName(0);
    PrintDocument doc;
    step("打印成绩单: read and build a class of 60", reps, [&] {
        doc = reportCards(SelectionScores::read({ QString(), cls, term, QString(), true, {}, {} }), cls, term, {},
            SubjectOrder::read(gCurrentDb.get()));
    });
    step("打印成绩单: paint the 60 pages (as the preview)", 1, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("scorebook-bench-cards.pdf")));
        paintDocument(printer, doc);
    });
    QFile::remove(QDir::temp().filePath(QStringLiteral("scorebook-bench-cards.pdf")));
}

void entryGrid(int reps)
{
    ScoreEntryWindow w;
    w.show();
    child<DataCombo>(&w, "cboClass")->setText(LargeSchool::className(0));
    child<DataCombo>(&w, "cboTerm")->setText(LargeSchool::termName(0));
    step("成绩批量录入: load 60 x 12", reps, [&] { w.loadScores(); });
    putScoreBlockOnClipboard(w.model()->rowCount(), w.model()->columnCount() - ScoreGridModel::kFirstScoreColumn);
    w.grid()->setCurrentIndex(w.model()->index(0, ScoreGridModel::kFirstScoreColumn));
    step("成绩批量录入: paste 60 x 12", 1, [&] {
        w.grid()->paste();
        QCoreApplication::processEvents();
    });
    std::printf("  (%d cells changed)\n", w.model()->changedCount());
    step("成绩批量录入: save the pasted cells", 1, [&] { w.saveChanges(); });
}

void importPreview(int reps)
{
    // A class sheet of one class and term as it comes back from a spreadsheet: every cell changed.
    const QString path = QDir::temp().filePath(QStringLiteral("scorebook-bench-import.csv"));
    {
        const RecordsetPtr students = gCurrentDb->OpenRecordset(
            QStringLiteral("select 学号, 姓名 from 学生信息 where 所属班级 = '%1'").arg(LargeSchool::className(0)));
        QStringList lines = { QStringLiteral("学号,姓名") };
        for (int s = 0; s < LargeSchool::kSubjects; ++s)
            lines.first() += u',' + LargeSchool::subjectName(s);
        for (int i = 0; i < students->RecordCount(); ++i) {
            QString line = students->valueAt(i, 0).toString() + u',' + students->valueAt(i, 1).toString();
            for (int s = 0; s < LargeSchool::kSubjects; ++s)
                line += u',' + QString::number((i * 7 + s * 13) % 101);
            lines << line;
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }
    const ImportSource source = ImportSource::fromFile(path);
    std::unique_ptr<ImportPlan> plan;
    step("导入成绩: preview a class sheet of 60 x 12", reps, [&] {
        QStringList headers;
        QString error;
        source.readHeader(&headers, &error);
        plan = std::make_unique<ImportPlan>(gCurrentDb.get(), ImportKind::ClassSheet, LargeSchool::termName(1), false);
        plan->setColumns(headers, matchColumns(importFields(ImportKind::ClassSheet), headers));
        readInto(
            *plan, source, [](double) { return true; }, &error);
    });
    std::printf("  (%d changed, %d new, %d unchanged, %d refused)\n", plan->count(ImportItem::Change),
        plan->count(ImportItem::New), plan->count(ImportItem::Unchanged), plan->count(ImportItem::Refused));
    step("导入成绩: write it", 1, [&] { writeImport(gCurrentDb.get(), *plan, currentActor()); });
    QFile::remove(path);
}

void scoreEditCombos(int reps)
{
    RecordEditWindow w(recordKind(QStringLiteral("cjxx")));
    step("成绩信息编辑: open (four combos, 10,000 students)", reps, [&] {
        w.hide();
        w.show();
    });
    auto* number = child<DataCombo>(&w, "Text2");
    if (!number) {
        std::printf("  (no combo Text2)\n");
        return;
    }
    step("  the 学号 combo alone: fill", reps, [&] { number->DataShow(); });
    std::printf("  (%lld entries)\n", static_cast<long long>(number->combo()->count()));
    QLineEdit* edit = number->combo()->lineEdit();
    number->setFocus();
    step("  type one digit", reps, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(edit, &release);
        QCoreApplication::processEvents();
    });
    step("  the leave check", reps, [&] { number->textPassesCheck(); });
    step("  open its list", reps, [&] {
        number->combo()->showPopup();
        QCoreApplication::processEvents();
        number->combo()->hidePopup();
    });
}

void listWindows(int reps)
{
    for (const char* code : { "bjxx", "kmxx", "xqxx", "xsxx", "zyxx", "glyxx" }) {
        const RecordKind& kind = recordKind(QString::fromUtf8(code));
        const QByteArray what = (QString::fromUtf8(kind.listCaption) + QStringLiteral(": open")).toUtf8();
        std::unique_ptr<RecordListWindow> w;
        step(
            what.constData(), reps,
            [&] {
                w = std::make_unique<RecordListWindow>(kind);
                w->show();
                w->waitForLoad();
            },
            [&] { w.reset(); });
    }
}

void exportScoreList()
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]"));
    step("成绩信息管理: export every row (1M x 5)", 1, [&] { RecordsetPrintInExcel(rs); });
}

void backup(const QString& file)
{
    QString taken;
    step("备份数据库: the 1M file", 1, [&] { taken = DatabaseBackup::takeBackup(file, DatabaseBackup::Kind::Manual); });
    std::printf("  (%.0f MB)\n", double(QFileInfo(taken).size()) / 1e6);
    QFile::remove(taken);
}

} // namespace

void benchWindowsAtScale(const QString& databaseFile, int reps)
{
    Database::setStatementLog([](const QString&) { ++g_count; });
    std::printf("\nThe other windows on the large school\n%-52s %10s %8s\n", "step", "ms", "stmts");
    queryWindow(reps);
    comparisonWindow(reps);
    trendWindow(reps);
    reportCardsCase(reps);
    scoreEditCombos(reps);
    listWindows(reps);
    importPreview(reps);
    entryGrid(reps);
    exportScoreList();
    backup(databaseFile);
    Database::setStatementLog(nullptr);
}
