// Benchmarks of the paths whose cost grows with the school: reading a large result set,
// filtering and sorting it on the client, and writing it to a workbook. Prints wall times and
// rates measured in one run; compare runs on the same machine only.

#include "BenchTiming.h"
#include "EntryImportBench.h"
#include "analysis/ClassScoreSheet.h"
#include "analysis/ReportListView.h"
#include "data/AdoType.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/Value.h"
#include "export/WorkbookExport.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "shell/UiGateway.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Answers every dialog without showing it and opens nothing.
class SilentGateway : public UiGateway
{
public:
    int messageBox(const QString&, int style, const QString&) override
    {
        return (style & MsgStyle::ButtonMask) == MsgStyle::YesNoButtons ? MsgStyle::Yes : MsgStyle::Ok;
    }
    int choiceBox(const QString&, const QStringList& buttons, int, const QString&) override
    {
        return int(buttons.size()) - 1;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString inputBox(const QString&, const QString&, const QString& d) override { return d; }
    bool canOpenDocument(const QString&) override { return true; }
    bool openDocument(const QString& path) override
    {
        QFile::remove(path);
        return true;
    }
    bool startProcess(const QString&) override { return false; }
    void endProcess(int) override { }
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    SilentGateway gw;
    setGateway(&gw);
    QTemporaryDir dir;
    setAppPathOverride(dir.path());
    WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
    WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("Bench"));

    std::printf("rows: %d\n", rows);
    const double insertMs = millis([&] {
        gCurrentDb->BeginTrans();
        for (int i = 0; i < rows; ++i)
            gCurrentDb->ExeSql(QStringLiteral(
                "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('%1','科目%2','第一学期','%3')")
                                   .arg(100000 + i / 8)
                                   .arg(i % 8)
                                   .arg((i * 37) % 101));
        gCurrentDb->CommitTrans();
    });
    report("insert score rows (one transaction)", insertMs, rows, "rows");

    RecordsetPtr rs;
    report("OpenRecordset select * from [成绩信息]",
        millis([&] { rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]")); }), rows, "rows");
    report("filter text like '%3%'", millis([&] { rs->setFilter(QStringLiteral("[科目名称]  like '%3%'")); }), rows,
        "rows");
    report("filter number = 50", millis([&] { rs->setFilter(QStringLiteral("[分数]  = 50")); }), rows, "rows");
    rs->setFilter(QString());
    report("sort number DESC", millis([&] { rs->setSort(QStringLiteral("[分数] DESC")); }), rows, "rows");
    report("sort text ASC", millis([&] { rs->setSort(QStringLiteral("[学号] ASC")); }), rows, "rows");
    const double exportMs = millis([&] { RecordsetPrintInExcel(rs); });
    report("export to workbook (5 columns)", exportMs, double(rows) * 5, "cells");
    ClearGlobals();

    // The class score sheet of the demo school: one query per student and subject.
    {
        QSqlDatabase demo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-demo"));
        demo.setDatabaseName(dir.filePath(QStringLiteral("Demo.db")));
        demo.open();
        Schema::createSqlite(demo, QStringLiteral("admin"), QStringLiteral("mosel"));
        DemoData::load(demo);
        demo.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-demo"));
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("Demo"));
    ReportListView sheet;
    const double sheetMs = millis(
        [&] { buildClassScoreSheet(&sheet, QStringLiteral("计算机2401班"), QStringLiteral("2024-2025学年第一学期")); });
    report("class score sheet, 35 students x 6 subjects", sheetMs, double(sheet.topLevelItemCount()), "rows");
    ClearGlobals();

    // A login's check: a wrong password for an existing name and any password for an unknown
    // name take one verification each, so the same time.
    {
        const QString stored = PasswordHash::hash(QStringLiteral("mosel"));
        constexpr int kChecks = 20;
        double known = 0, unknown = 0;
        for (int i = 0; i < kChecks; ++i) { // alternating, so that both see the same machine
            known += millis([&] { PasswordHash::matches(stored, QStringLiteral("wrong")); });
            unknown += millis([&] { PasswordHash::verifyNothing(QStringLiteral("wrong")); });
        }
        std::printf("login check: wrong password %.1f ms, unknown name %.1f ms, ratio %.2f\n", known / kChecks,
            unknown / kChecks, unknown / known);
    }
    benchEntryAndImport(dir.path());
    setGateway(nullptr);
    return 0;
}
