#include "EntryImportBench.h"

#include "BenchTiming.h"
#include "data/SettingsFile.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>

namespace {

constexpr int kStudents = 60, kSubjects = 12, kImportStudents = 5000, kImportSubjects = 10;

// Peak resident memory of the process so far, in MB (Linux; 0 elsewhere).
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void schoolOf(int students, int subjects)
{
    gCurrentDb->BeginTrans();
    gCurrentDb->ExeSql(QStringLiteral("Insert into 班级信息 (班级名称) values ('一班')"));
    gCurrentDb->ExeSql(QStringLiteral("Insert into 学期信息 (学期名称) values ('第一学期')"));
    for (int s = 0; s < subjects; ++s)
        gCurrentDb->ExeSql(QStringLiteral("Insert into 科目信息 (科目名称) values ('科目%1')").arg(s));
    for (int i = 0; i < students; ++i)
        gCurrentDb->ExeSql(
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('%1','学生%1','一班')").arg(200000 + i));
    gCurrentDb->CommitTrans();
}

void benchGrid()
{
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("EntryGrid"));
    schoolOf(kStudents, kSubjects);
    ScoreEntryWindow window;
    window.show();
    window.findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
    window.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
    window.loadScores();
    putScoreBlockOnClipboard(kStudents, kSubjects);
    window.grid()->setCurrentIndex(window.model()->index(0, ScoreGridModel::kFirstScoreColumn));
    const double pasteMs = millis([&] {
        window.grid()->paste();
        QCoreApplication::processEvents(); // the repaint of the pasted cells
    });
    const int cells = window.model()->changedCount();
    report("grid: paste 60 x 12 cells", pasteMs, cells, "cells");
    report("grid: undo the paste", millis([&] { window.model()->undoStack()->undo(); }), cells, "cells");
    report("grid: redo the paste", millis([&] { window.model()->undoStack()->redo(); }), cells, "cells");
    const double saveMs = millis([&] { window.saveChanges(); });
    report("grid: save 720 new scores (one transaction)", saveMs, cells, "cells");
    std::printf("grid: paste + save of %d cells: %.1f ms\n", cells, pasteMs + saveMs);
    window.close();
    ClearGlobals();
}

// What the wizard's preview does: the header, then every row classified (with progress).
std::unique_ptr<ImportPlan> preview(const ImportSource& source)
{
    QStringList headers;
    QString error;
    source.readHeader(&headers, &error);
    auto plan = std::make_unique<ImportPlan>(gCurrentDb.get(), ImportKind::ScoresLong, QString(), false);
    plan->setColumns(headers, matchColumns(importFields(ImportKind::ScoresLong), headers));
    readInto(
        *plan, source, [](double) { return true; }, &error);
    return plan;
}

void benchImport(const QString& folder)
{
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("Import"));
    schoolOf(kImportStudents, kImportSubjects);
    const QString path = QDir(folder).filePath(QStringLiteral("import.csv"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray csv = "学号,科目名称,学期信息,分数\r\n";
        for (int i = 0; i < kImportStudents * kImportSubjects; ++i)
            csv += QStringLiteral("%1,科目%2,第一学期,%3\r\n")
                       .arg(200000 + i / kImportSubjects)
                       .arg(i % kImportSubjects)
                       .arg((i * 37) % 101)
                       .toUtf8();
        f.write(csv);
    }
    const int rows = kImportStudents * kImportSubjects;
    const ImportSource source = ImportSource::fromFile(path);
    std::unique_ptr<ImportPlan> plan;
    const double previewMs = millis([&] { plan = preview(source); });
    report("import: read and classify 50,000 CSV rows", previewMs, rows, "rows");
    const double writeMs = millis([&] { writeImport(gCurrentDb.get(), *plan); });
    report("import: write 50,000 new scores", writeMs, plan->count(ImportItem::New), "rows");
    // The same file again: every row is found unchanged against 50,000 stored scores.
    std::unique_ptr<ImportPlan> again;
    const double againMs = millis([&] { again = preview(source); });
    report("import: classify again, all unchanged", againMs, again->count(ImportItem::Unchanged), "rows");
    std::printf("peak memory after the import: %.0f MB\n", peakMegabytes());
    ClearGlobals();
}

} // namespace

void putScoreBlockOnClipboard(int rows, int columns)
{
    QString block;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << QString::number((r * 7 + c * 13) % 101);
        block += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(block);
}

void benchEntryAndImport(const QString& folder)
{
    benchGrid();
    benchImport(folder);
}
