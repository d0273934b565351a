#include "EntryImportBench.h"

#include "BenchTiming.h"
#include "Measure.h"
#include "data/Database.h"
#include "data/LargeSchool.h"
#include "data/Recordset.h"
#include "data/ScoreChanges.h"
#include "data/SqlDialect.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ImportWizard.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>

namespace {

constexpr int kImportRows = 50000;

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

// The terms the imports add, each stored in 学期信息 (the school's own run from 0 to kTerms - 1),
// each import's its own.
QStringList addTerms(int count)
{
    static int next = LargeSchool::kTerms;
    QStringList out;
    for (int i = next; i < next + count; ++i) {
        out << LargeSchool::termName(i);
        gCurrentDb->ExeSql(QStringLiteral("Insert into 学期信息 (学期名称) values (%1)").arg(SqlText(out.last())));
    }
    next += count;
    return out;
}

// The first students' numbers, enough for rows scores of terms of their own.
QStringList importedStudents(int rows)
{
    const int students = (rows + LargeSchool::kSubjects - 1) / LargeSchool::kSubjects;
    const RecordsetPtr numbers
        = gCurrentDb->OpenRecordset(QStringLiteral("select 学号 from 学生信息 order by 学号 limit %1").arg(students));
    QStringList out;
    for (int i = 0; i < numbers->RecordCount(); ++i)
        out << numbers->valueAt(i, 0).toString();
    return out;
}

// The new terms that rows scores of the given students need: one where they are enough, else more.
int termsForImport(const QStringList& students, int rows)
{
    const qsizetype perTerm = students.size() * LargeSchool::kSubjects;
    return perTerm == 0 ? 1 : int((rows + perTerm - 1) / perTerm);
}

// rows score rows of new terms for the given students, written as CSV in folder: every subject of
// each student in the first term, then in the next where the school has too few students.
QString writeImportFile(const QString& folder, const QStringList& students, const QStringList& terms, int rows)
{
    const QString path = QDir(folder).filePath(QStringLiteral("import.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray csv = "学号,科目名称,学期信息,分数\r\n";
    const qsizetype perTerm = students.size() * LargeSchool::kSubjects;
    for (int i = 0; i < rows && perTerm > 0 && i / perTerm < terms.size(); ++i) {
        csv += QStringLiteral("%1,%2,%3,%4\r\n")
                   .arg(students[(i % perTerm) / LargeSchool::kSubjects],
                       LargeSchool::subjectName(i % LargeSchool::kSubjects), terms[i / perTerm])
                   .arg((i * 37) % 101)
                   .toUtf8();
        if (csv.size() > (1 << 22)) {
            f.write(csv);
            csv.clear();
        }
    }
    f.write(csv);
    return path;
}

// The limit of an import: the sqlite3 shell's .import of the same file into a table of the same
// columns in the same database file, the process's start included; indexed, with the two indexes
// of 成绩信息 over those columns (what the rows alone cost an indexed table). -1 without the shell.
double shellImportMillis(const QString& databaseFile, const QString& csv, bool indexed = false)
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
        const QByteArray indexes = indexed ? "CREATE INDEX 导入参照_1 ON " + table + " (科目名称, 学期信息, 学号);\n"
                + "CREATE INDEX 导入参照_2 ON " + table + " (学号, 学期信息);\n"
                                           : QByteArray();
        const QByteArray commands = "CREATE TABLE " + table + " (学号 TEXT, 科目名称 TEXT, 学期信息 TEXT, 分数 REAL);\n"
            + indexes + ".import --csv --skip 1 '" + QFile::encodeName(csv) + "' " + table + "\n";
        bool imported = false;
        ms = millis([&] { imported = runShell(commands); });
        if (!imported)
            ms = -1;
    }
    runShell("DROP TABLE IF EXISTS " + table + ";\n");
    return ms;
}

// The import runs on the large school, through the wizard as a user runs it: every row is looked
// up among its million scores, read, classified and written on the import's own thread, while a
// probe sees how long the window's event loop is held. Beside it sqlite3's .import of the same file,
// plain and into a table with the indexes of 成绩信息 over the file's columns.
void benchImport(const QString& folder, const QString& databaseFile, int rows)
{
    const QStringList students = importedStudents(rows);
    const QString path = writeImportFile(folder, students, addTerms(termsForImport(students, rows)), rows);
    const double fileMib = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    measure::resetPeak();
    const qint64 before = measure::residentBytes();
    ImportWizard wizard(ImportTarget::Scores);
    wizard.show();
    wizard.findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(path);
    const auto step = [&wizard](const std::function<void()>& start, double* pause) {
        QElapsedTimer t;
        t.start();
        start();
        *pause = double(t.nsecsElapsed()) / 1e6; // the press itself holds the loop too
        *pause = std::max(*pause, measure::longestPauseWhile([&wizard] { return wizard.isRunning(); }));
        return double(t.nsecsElapsed()) / 1e6;
    };
    double previewPause = 0, writePause = 0;
    const double previewMs = step([&] { wizard.goToNextPage(); }, &previewPause);
    if (!wizard.plan() || wizard.plan()->count(ImportItem::New) != rows) {
        std::printf("import: the preview of %d rows did not find them all new\n", rows);
        return;
    }
    const double writeMs = step([&] { wizard.importRows(); }, &writePause);
    const double peakMib = double(measure::peakBytes() - before) / (1024.0 * 1024.0);
    const QString what = QStringLiteral("%L1 rows").arg(rows);
    report(qPrintable(QStringLiteral("import: read and classify %1 (wizard)").arg(what)), previewMs, rows, "rows");
    report(qPrintable(QStringLiteral("import: write %1 new scores (wizard)").arg(what)), writeMs, rows, "rows");
    std::printf("import %s: longest event-loop pause %.1f ms in the preview, %.1f ms in the write\n", qPrintable(what),
        previewPause, writePause);
    std::printf("import %s: peak memory %.0f MiB beyond the start, the file %.0f MiB: %.2fx\n", qPrintable(what),
        peakMib, fileMib, peakMib / fileMib);
    const double shellMs = shellImportMillis(databaseFile, path);
    const double indexedMs = shellImportMillis(databaseFile, path, true);
    if (shellMs < 0)
        std::printf("import: no sqlite3 shell to compare with\n");
    else
        std::printf("import %s: preview + write %.1f ms, sqlite3 .import of the same file %.1f ms: %.2fx; "
                    "into an indexed table %.1f ms: %.2fx\n",
            qPrintable(what), previewMs + writeMs, shellMs, (previewMs + writeMs) / shellMs, indexedMs,
            (previewMs + writeMs) / indexedMs);
    if (rows <= kImportRows) {
        // The same file again: every row is found unchanged against the scores just written.
        const ImportSource source = ImportSource::fromFile(path);
        std::unique_ptr<ImportPlan> again;
        const double againMs = millis([&] { again = preview(source); });
        report("import: classify again, all unchanged", againMs, again->count(ImportItem::Unchanged), "rows");
    }
    wizard.close();
    QFile::remove(path);
}

// The bytes the process has read and written through system calls so far, in MB (Linux; 0
// elsewhere): what a write costs the file whatever else the machine is doing.
QPair<double, double> fileTraffic()
{
    QFile io(QStringLiteral("/proc/self/io"));
    double read = 0, written = 0;
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                read = line.mid(6).trimmed().toDouble() / 1e6;
            else if (line.startsWith("wchar:"))
                written = line.mid(6).trimmed().toDouble() / 1e6;
        }
    return { read, written };
}

// Medians of the runs with the record and without it, measured in turns so that a drift of the
// machine or of the file's size weighs on both alike; the time, and the file's traffic.
struct RecordCost
{
    struct Run
    {
        double ms, readMb, writtenMb;
    };
    QList<Run> with, without;
    template <typename Fn> void measure(bool recording, Fn fn)
    {
        ScoreChanges::setRecording(recording);
        const QPair<double, double> before = fileTraffic();
        const double ms = millis(fn);
        const QPair<double, double> after = fileTraffic();
        ScoreChanges::setRecording(true);
        (recording ? with : without) << Run { ms, after.first - before.first, after.second - before.second };
    }
    static double median(const QList<Run>& runs, double Run::*field)
    {
        QList<double> v;
        for (const Run& r : runs)
            v << r.*field;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    void print(const char* what) const
    {
        const double w = median(with, &Run::ms), wo = median(without, &Run::ms);
        std::printf("%-46s %9.1f %9.1f  %5.2fx  %7.1f / %7.1f  %7.1f / %7.1f\n", what, w, wo, wo > 0 ? w / wo : 0.0,
            median(with, &Run::readMb), median(without, &Run::readMb), median(with, &Run::writtenMb),
            median(without, &Run::writtenMb));
    }
};

// The grid's save and the import's write with the change record and without it: a class of 60 × 12
// saved over and over, each save changing every cell, and 50,000 new scores of a term of their own
// for each import.
void benchRecordCost(const QString& folder, int reps)
{
    std::printf("\nThe change record's cost (medians of %d, with and without the record in turns; the file's\n"
                "traffic in MB read and written with / without)\n",
        reps);
    std::printf("%-46s %9s %9s  %6s  %17s  %17s\n", "case", "with ms", "without", "ratio", "read", "written");
    RecordCost save, write, previewAndWrite;
    int cells = 0;
    {
        ScoreEntryWindow window;
        window.show();
        window.findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(LargeSchool::className(3));
        window.findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(LargeSchool::termName(1));
        window.loadScores();
        const int rows = window.model()->rowCount();
        const int subjects = window.model()->columnCount() - ScoreGridModel::kFirstScoreColumn;
        const auto pasteBlock = [&](int shift) {
            putScoreBlockOnClipboard(rows, subjects, shift);
            window.grid()->setCurrentIndex(window.model()->index(0, ScoreGridModel::kFirstScoreColumn));
            window.grid()->paste();
        };
        pasteBlock(0); // from now on each block differs from the stored one in every cell
        window.saveChanges();
        for (int i = 1; i <= 2 * reps; ++i) {
            const bool recording = i % 2 == 1;
            pasteBlock(i);
            cells = window.model()->changedCount();
            save.measure(recording, [&] { window.saveChanges(); });
        }
        window.close();
    }
    save.print(qPrintable(QStringLiteral("grid: save of %1 changed cells").arg(cells)));
    int written = 0;
    const QStringList students = importedStudents(kImportRows);
    const int terms = termsForImport(students, kImportRows);
    for (int i = 1; i <= 2 * reps; ++i) {
        const bool recording = i % 2 == 1;
        // Terms of its own for each import, beyond benchImport's.
        const QString path = writeImportFile(folder, students, addTerms(terms), kImportRows);
        const ImportSource source = ImportSource::fromFile(path);
        std::unique_ptr<ImportPlan> plan;
        previewAndWrite.measure(recording, [&] {
            plan = preview(source);
            write.measure(recording, [&] { writeImport(gCurrentDb.get(), *plan, currentActor()); });
        });
        written = plan->count(ImportItem::New);
        QFile::remove(path);
    }
    write.print(qPrintable(QStringLiteral("import: write of %1 new scores").arg(written)));
    previewAndWrite.print(qPrintable(QStringLiteral("import: preview + write of %1 rows").arg(kImportRows)));
}

} // namespace

void putScoreBlockOnClipboard(int rows, int columns, int shift)
{
    QString block;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << QString::number((r * 7 + c * 13 + shift) % 101);
        block += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(block);
}

void benchEntryAndImport(const QString& folder, const QString& databaseFile, int reps)
{
    benchGrid();
    benchImport(folder, databaseFile, kImportRows);
    benchImport(folder, databaseFile, 1000000);
    benchRecordCost(folder, reps);
}
