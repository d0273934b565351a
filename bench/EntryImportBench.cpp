#include "EntryImportBench.h"

#include "BenchTiming.h"
#include "data/Database.h"
#include "data/LargeSchool.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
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
#include <QProcess>

namespace {

constexpr int kImportRows = 50000;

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

// A class of the large school in a term it has scores in: the paste overwrites them.
void benchGrid()
{
    ScoreEntryWindow window;
    window.show();
    window.findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(LargeSchool::className(3)); // 60 students
    window.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(LargeSchool::termName(1));
    const double loadMs = millis([&] { window.loadScores(); });
    const int rows = window.model()->rowCount();
    const int subjects = window.model()->columnCount() - ScoreGridModel::kFirstScoreColumn;
    report(qPrintable(QStringLiteral("grid: load %1 x %2 of the large school").arg(rows).arg(subjects)), loadMs,
        rows * subjects, "cells");
    putScoreBlockOnClipboard(rows, subjects);
    window.grid()->setCurrentIndex(window.model()->index(0, ScoreGridModel::kFirstScoreColumn));
    const double pasteMs = millis([&] {
        window.grid()->paste();
        QCoreApplication::processEvents(); // the repaint of the pasted cells
    });
    const int cells = window.model()->changedCount();
    report("grid: paste the class's cells", pasteMs, cells, "cells");
    report("grid: undo the paste", millis([&] { window.model()->undoStack()->undo(); }), cells, "cells");
    report("grid: redo the paste", millis([&] { window.model()->undoStack()->redo(); }), cells, "cells");
    const double saveMs = millis([&] { window.saveChanges(); });
    report("grid: save the changed scores (one transaction)", saveMs, cells, "cells");
    std::printf("grid: paste + save of %d changed cells: %.1f ms\n", cells, pasteMs + saveMs);
    window.close();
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

// 50,000 score rows of a new term for the school's first students, written as CSV in folder.
QString writeImportFile(const QString& folder, const QString& term)
{
    const int students = (kImportRows + LargeSchool::kSubjects - 1) / LargeSchool::kSubjects;
    const RecordsetPtr numbers
        = gCurrentDb->OpenRecordset(QStringLiteral("select 学号 from 学生信息 order by 学号 limit %1").arg(students));
    const QString path = QDir(folder).filePath(QStringLiteral("import.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray csv = "学号,科目名称,学期信息,分数\r\n";
    for (int i = 0; i < kImportRows && i / LargeSchool::kSubjects < numbers->RecordCount(); ++i)
        csv += QStringLiteral("%1,%2,%3,%4\r\n")
                   .arg(numbers->valueAt(i / LargeSchool::kSubjects, 0).toString(),
                       LargeSchool::subjectName(i % LargeSchool::kSubjects), term)
                   .arg((i * 37) % 101)
                   .toUtf8();
    f.write(csv);
    return path;
}

// The limit of an import: the sqlite3 shell's .import of the same file into a table of the same
// columns in the same database file, the process's start included. -1 without the shell.
double shellImportMillis(const QString& databaseFile, const QString& csv)
{
    const auto runShell = [&](const QByteArray& commands) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), { QStringLiteral("-batch"), databaseFile });
        if (!shell.waitForStarted())
            return false;
        shell.write(commands);
        shell.closeWriteChannel();
        return shell.waitForFinished(-1) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    };
    const QByteArray table = "导入参照";
    double ms = -1;
    const bool ok = runShell("DROP TABLE IF EXISTS " + table + ";\n");
    if (ok) {
        const QByteArray commands = "CREATE TABLE " + table + " (学号 TEXT, 科目名称 TEXT, 学期信息 TEXT, 分数 REAL);\n"
            + ".import --csv --skip 1 '" + QFile::encodeName(csv) + "' " + table + "\n";
        bool imported = false;
        ms = millis([&] { imported = runShell(commands); });
        if (!imported)
            ms = -1;
    }
    runShell("DROP TABLE IF EXISTS " + table + ";\n");
    return ms;
}

// The import runs on the large school: every row is looked up among its million scores.
void benchImport(const QString& folder, const QString& databaseFile)
{
    const QString term = LargeSchool::termName(LargeSchool::kTerms); // one past the school's own
    gCurrentDb->ExeSql(QStringLiteral("Insert into 学期信息 (学期名称) values (%1)").arg(SqlText(term)));
    const QString path = writeImportFile(folder, term);
    const int rows = kImportRows;
    const ImportSource source = ImportSource::fromFile(path);
    std::unique_ptr<ImportPlan> plan;
    const double previewMs = millis([&] { plan = preview(source); });
    report("import: read and classify 50,000 CSV rows", previewMs, rows, "rows");
    const double writeMs = millis([&] { writeImport(gCurrentDb.get(), *plan, currentActor()); });
    report("import: write 50,000 new scores", writeMs, plan->count(ImportItem::New), "rows");
    const double shellMs = shellImportMillis(databaseFile, path);
    if (shellMs < 0)
        std::printf("import: no sqlite3 shell to compare with\n");
    else
        std::printf("import: preview + write %.1f ms, sqlite3 .import of the same file %.1f ms: %.2fx\n",
            previewMs + writeMs, shellMs, (previewMs + writeMs) / shellMs);
    // The same file again: every row is found unchanged against 50,000 stored scores.
    std::unique_ptr<ImportPlan> again;
    const double againMs = millis([&] { again = preview(source); });
    report("import: classify again, all unchanged", againMs, again->count(ImportItem::Unchanged), "rows");
    std::printf("peak memory after the import: %.0f MB\n", peakMegabytes());
    QFile::remove(path);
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

void benchEntryAndImport(const QString& folder, const QString& databaseFile)
{
    benchGrid();
    benchImport(folder, databaseFile);
}
