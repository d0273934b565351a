#include "support/EngineChecks.h"

#include "data/BackgroundQuery.h"
#include "data/Database.h"
#include "data/ExamRecords.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/ScoreUndo.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/ScoreHistoryQuery.h"
#include "maintenance/ScoreStatements.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"
#include "support/QueryRows.h"

#include <QSqlDatabase>
#include <QTest>

namespace EngineChecks {

void sortAndFilterOfSampleScores()
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]"));
    rs->setSort(QStringLiteral("[分数] ASC"));
    QStringList scores;
    for (int row = 0; row < rs->RecordCount(); ++row)
        scores << Value::text(rs->valueAt(row, 4));
    QCOMPARE(scores, QStringList({ "9.5", "59", "85", "90", "100" }));
    rs->setFilter(QStringLiteral("[分数]  = 85"));
    QCOMPARE(rs->RecordCount(), 1);
    rs->setFilter(QStringLiteral("[科目名称]  like '%数%'"));
    QCOMPARE(rs->RecordCount(), 3);
    rs->setFilter(QString());
    QCOMPARE(rs->RecordCount(), 5);
}

void countsOfSampleScores()
{
    const auto text = [](const QString& sql) { return Value::text(QueryValue(sql)); };
    const QString where = QStringLiteral(" where 所属班级=%1 and 学期信息=%2")
                              .arg(SqlText(QStringLiteral("一班")), SqlText(QStringLiteral("第一学期")));
    QCOMPARE(text("select count(1) from viw成绩" + where), QStringLiteral("3"));
    QCOMPARE(text("select sum(分数) from viw成绩" + where), QStringLiteral("194.5"));
    QCOMPARE(text("select count(1) from viw成绩" + where + " and 分数<60"), QStringLiteral("1"));
    QCOMPARE(text("select count(1) from dbo.viw成绩" + where + " and 分数>=90"), QStringLiteral("1"));
    QCOMPARE(text("select count(1) from dbo.viw成绩" + where + " and 分数>=60 and 分数<70"), QStringLiteral("0"));
    QVERIFY(Value::isNull(QueryValue(QStringLiteral("select sum(分数) from 成绩信息 where 学号='无'"))));
    RecordsetPtr subjects = gCurrentDb->OpenRecordset(" Select 科目名称 from V班级对应科目 where 所属班级='一班'");
    QCOMPARE(subjects->RecordCount(), 2);
}

void rollbackAndCommit()
{
    const auto subjects = [] { return Value::text(QueryValue(QStringLiteral("select count(1) from 科目信息"))); };
    const QString insert = QStringLiteral("Insert into  科目信息 (科目名称)values(%1)");
    gCurrentDb->BeginTrans();
    gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("物理"))));
    gCurrentDb->RollbackTrans();
    QCOMPARE(subjects(), QStringLiteral("0"));
    gCurrentDb->BeginTrans();
    gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("物理"))));
    gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("化学"))));
    gCurrentDb->CommitTrans();
    QCOMPARE(subjects(), QStringLiteral("2"));
}

void scoreAndExamStatements()
{
    const auto text = [](const QString& sql) { return Value::text(QueryValue(sql)); };
    const QString term = QStringLiteral("第一学期");
    for (const char* t : { "第一学期", "第二学期" })
        gCurrentDb->ExeSql(
            QStringLiteral("Insert into  学期信息 (学期名称)values(%1)").arg(SqlText(QString::fromUtf8(t))));
    const QString exam
        = QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values (%1,%2,%1,%3,%4)");
    gCurrentDb->ExeSql(
        exam.arg(SqlText(QStringLiteral("期中")), SqlText(term), QStringLiteral("1"), QStringLiteral("NULL")));
    gCurrentDb->ExeSql(
        exam.arg(SqlText(QStringLiteral("期末")), SqlText(term), QStringLiteral("2"), SqlText(QStringLiteral("是"))));
    ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
    const qint64 midterm = exams.named(term, QStringLiteral("期中")).value_or(Exam {}).id;
    const qint64 final = exams.named(term, QStringLiteral("期末")).value_or(Exam {}).id;
    QVERIFY(midterm > 0 && final > 0);
    const QString midtermRows = exams.rowsOf({ midterm }, QStringLiteral("成绩信息"));
    const QString finalRows = exams.rowsOf({ final }, QStringLiteral("成绩信息"));

    // 101's 数学: the sample 85 without an exam is the 期末's; the 期中 gets 缺考, then 77, then 作弊,
    // each written through the one write path as the score window writes it.
    const QStringList absent = { "101", "数学", "第一学期", "缺考" };
    const auto write = [](ScoreSource source, const ScoreChange& change) {
        ScoreBatch batch;
        batch.source = source;
        batch.changes = { change };
        DbTransaction tx(gCurrentDb.get());
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, { QStringLiteral("admin") });
        tx.commit();
        QVERIFY(r.written() && r.batch > 0);
    };
    const ScoreKey midtermKey { "101", "数学", term, midterm }, finalKey { "101", "数学", term, final };
    QCOMPARE(gCurrentDb->OpenRecordset(ScoreSql::existing(absent, midtermRows))->RecordCount(), 0);
    write(ScoreSource::Entry, { 0, midtermKey, QString(), QStringLiteral("缺考") });
    RecordsetPtr stored = gCurrentDb->OpenRecordset(ScoreSql::existing(absent, midtermRows));
    QCOMPARE(stored->RecordCount(), 1);
    QVERIFY(Value::isNull(stored->value(1)));
    QCOMPARE(Value::text(stored->value(2)), QStringLiteral("缺考"));
    const qint64 midtermRow = stored->value(0).toLongLong();
    RecordsetPtr finalStored = gCurrentDb->OpenRecordset(ScoreSql::existing(absent, finalRows));
    QCOMPARE(Value::text(finalStored->value(1)), QStringLiteral("85"));
    const qint64 finalRow = finalStored->value(0).toLongLong();
    write(ScoreSource::Correction, { midtermRow, midtermKey, QStringLiteral("缺考"), QStringLiteral("77") });
    write(ScoreSource::Correction, { finalRow, finalKey, QStringLiteral("85"), QStringLiteral("88") });
    const QString of101 = QStringLiteral(" from 成绩信息 where 学号='101' and 科目名称=%1 and 考试编号=%2")
                              .arg(SqlText(QStringLiteral("数学")));
    QCOMPARE(text("select 分数" + of101.arg(midterm)), QStringLiteral("77"));
    QCOMPARE(text("select count(1)" + of101.arg(midterm) + " and 成绩标记 is null"), QStringLiteral("1"));
    QCOMPARE(text("select 分数" + of101.arg(final)), QStringLiteral("88"));
    write(ScoreSource::Correction, { midtermRow, midtermKey, QStringLiteral("77"), QStringLiteral("作弊") });
    QCOMPARE(text("select 成绩标记" + of101.arg(midterm)), QStringLiteral("作弊"));
    // Each write left its record: old → new, as the window showed them.
    RecordsetPtr records = gCurrentDb->OpenRecordset(QStringLiteral(
        "select r.考试编号, coalesce(r.原值, ''), coalesce(r.新值, ''), b.来源 from 成绩修改记录 r join 成绩修改批次 b "
        "on b.ID = r.批次编号 order by r.ID"));
    QStringList recorded;
    for (int row = 0; row < records->RecordCount(); ++row)
        recorded << QStringList { Value::text(records->valueAt(row, 0)), Value::text(records->valueAt(row, 1)),
            Value::text(records->valueAt(row, 2)), Value::text(records->valueAt(row, 3)) }
                        .join(u'/');
    const QString m = QString::number(midterm), f = QString::number(final);
    QCOMPARE(
        recorded, (QStringList { m + "//缺考/录入", m + "/缺考/77/更正", f + "/85/88/更正", m + "/77/作弊/更正" }));

    // The list: each row's exam after the score (102's 第二学期 has no exam), then the mark.
    RecordsetPtr list = gCurrentDb->OpenRecordset(recordKind(QStringLiteral("cjxx")).defaultQuery());
    list->setSort(QStringLiteral("[ID] ASC"));
    QStringList shown;
    for (int row = 0; row < list->RecordCount(); ++row)
        shown << QStringList { Value::text(list->valueAt(row, 1)), Value::text(list->valueAt(row, 4)),
            Value::text(list->valueAt(row, 5)), Value::text(list->valueAt(row, 6)), Value::text(list->valueAt(row, 7)) }
                     .join(u'/');
    QCOMPARE(shown,
        (QStringList { "101/第一学期/88/期末/", "101/第一学期/9.5/期末/", "102/第一学期/100/期末/", "102/第二学期/59//",
            "201/第一学期/90/期末/", "101/第一学期//期中/作弊" }));

    // The exam rules: the 期末 holds 4 rows (3 of them without an exam), the 期中 1.
    Database& db = gCurrentDb.get();
    QCOMPARE(ExamRecords::scoreCount(db, final), 4);
    QCOMPARE(ExamRecords::scoreCount(db, midterm), 1);
    QVERIFY(!ExamRecords::deleteRefusal(db, midterm, QStringLiteral("期中")).isEmpty());
    QVERIFY(
        !ExamRecords::termChangeRefusal(db, final, QStringLiteral("期末"), term, QStringLiteral("第二学期")).isEmpty());
    QVERIFY(!ExamRecords::duplicateNameRefusal(db, QStringLiteral("期中"), term, final).isEmpty());
    QVERIFY(ExamRecords::duplicateNameRefusal(db, QStringLiteral("期中"), term, midterm).isEmpty());
    QVERIFY(ExamRecords::missingTermRefusal(db, term).isEmpty());
    QVERIFY(!ExamRecords::missingTermRefusal(db, QStringLiteral("第九学期")).isEmpty());
    gCurrentDb->ExeSql(ExamRecords::unmarkOtherMainExams(term, midterm));
    QCOMPARE(text(QStringLiteral("select 主考试 from 考试信息 where ID=%1").arg(final)), QStringLiteral("否"));
}

} // namespace EngineChecks

namespace EngineChecks {

void scoreChangesRecorded()
{
    Database& db = gCurrentDb.get();
    const auto column = queryRowList;
    const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("第一学期"));
    const auto idOf = [&](const char* number, const char* subject) {
        return column(QStringLiteral("select ID from 成绩信息 where 学号 = %1 and 科目名称 = %2 and 学期信息 = %3")
                          .arg(SqlText(QString::fromUtf8(number)), SqlText(QString::fromUtf8(subject)),
                              SqlText(QStringLiteral("第一学期"))))
            .value(0)
            .toLongLong();
    };
    ScoreBatch batch;
    batch.source = ScoreSource::Grid;
    batch.changes = { { idOf("101", "数学"), { "101", "数学", "第一学期", exam }, "85", "88" },
        { 0, { "102", "英语", "第一学期", exam }, "", "缺考" },
        { idOf("201", "英语"), { "201", "英语", "第一学期", exam }, "90", "" } };
    {
        DbTransaction tx(db);
        const ScoreWriteResult r = ScoreChanges::write(db, batch, { QStringLiteral("admin") });
        QVERIFY(r.written() && r.batch > 0);
        tx.commit();
    }
    QCOMPARE(
        column(QStringLiteral("select r.学号, r.科目名称, coalesce(r.原值, '-'), coalesce(r.新值, '-'), b.来源 from "
                              "成绩修改记录 r inner join 成绩修改批次 b on b.ID = r.批次编号 order by r.ID")),
        QStringList({ "101|数学|85|88|批量录入", "102|英语|-|缺考|批量录入", "201|英语|90|-|批量录入" }));
    QCOMPARE(column(QStringLiteral("select 分数, 成绩标记 from 成绩信息 where 学号 = %1 and 科目名称 = %2")
                        .arg(SqlText(QStringLiteral("102")), SqlText(QStringLiteral("英语")))),
        QStringList({ "|缺考" }));
    {
        DbTransaction tx(db);
        QString why;
        QCOMPARE(ScoreStateChanges::lock(db, exam, { { "一班", "数学" } }, { QStringLiteral("admin") }, &why), 1);
        tx.commit();
    }
    ScoreBatch refused;
    refused.changes = { { idOf("101", "数学"), { "101", "数学", "第一学期", exam }, "88", "90" } };
    DbTransaction tx(db);
    const ScoreWriteResult r = ScoreChanges::write(db, refused, { QStringLiteral("admin") });
    QVERIFY2(r.refusal.contains(QStringLiteral("锁定")), qPrintable(r.refusal));
    QCOMPARE(column(QStringLiteral("select 分数 from 成绩信息 where ID = %1").arg(idOf("101", "数学"))),
        QStringList({ "88" }));
}

void scoreHistoryRead()
{
    Database& db = gCurrentDb.get();
    const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("第一学期"));
    const qint64 row
        = db.OpenRecordset(QStringLiteral("select ID from 成绩信息 where 学号 = %1 and 科目名称 = %2 and 学期信息 = %3")
                               .arg(SqlText(QStringLiteral("101")), SqlText(QStringLiteral("数学")),
                                   SqlText(QStringLiteral("第一学期"))))
              ->valueAt(0, 0)
              .toLongLong();
    ScoreBatch batch;
    batch.source = ScoreSource::Grid;
    batch.changes = { { row, { "101", "数学", "第一学期", exam }, "85", "88" },
        { 0, { "102", "英语", "第一学期", exam }, "", "缺考" } };
    {
        DbTransaction tx(db);
        QVERIFY(ScoreChanges::write(db, batch, { QStringLiteral("admin") }).written());
        tx.commit();
    }
    const auto shown = [&](const ScoreHistoryFilter& f) {
        RecordsetPtr rs = db.OpenRecordset(scoreHistoryStatement(f, QString()));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i) {
            QStringList cells;
            for (const char* field : { "账号", "来源", "学号", "姓名", "班级", "科目名称", "考试", "原值", "新值" })
                cells << Value::text(rs->valueAt(i, rs->fieldIndex(QString::fromUtf8(field))));
            out << cells.join(u'|');
        }
        return out;
    };
    const QString added = QStringLiteral("admin|批量录入|102|李四|一班|英语|期末||缺考");
    const QString changed = QStringLiteral("admin|批量录入|101|张三|一班|数学|期末|85|88");
    QCOMPARE(shown({}), QStringList({ added, changed }));
    ScoreHistoryFilter f;
    f.className = QStringLiteral("二班");
    QCOMPARE(shown(f), QStringList());
    f = {};
    f.student = QStringLiteral("李四");
    QCOMPARE(shown(f), QStringList({ added }));
    f = {};
    f.from = QDate::currentDate().addDays(-1);
    f.to = QDate::currentDate().addDays(1);
    f.exam = exam;
    QCOMPARE(shown(f), QStringList({ added, changed }));
    f.from = f.to;
    QCOMPARE(shown(f), QStringList());
}

void firstRowsThenTheRest()
{
    const QString sql = QStringLiteral("select * from [成绩信息] order by ID");
    bool complete = true;
    const RecordsetPtr first = gCurrentDb->OpenRecordsetFirstRows(sql, 2, &complete);
    QVERIFY(!complete);
    QCOMPARE(first->RecordCount(), 2);
    const std::unique_ptr<BackgroundQuery> rest = gCurrentDb->readInBackground(sql);
    QVERIFY(rest);
    const RecordsetPtr all = rest->take();
    QCOMPARE(all->RecordCount(), 5);
    QCOMPARE(all->fieldCount(), first->fieldCount());
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < all->fieldCount(); ++f) {
            QCOMPARE(first->field(f).name, all->field(f).name);
            QCOMPARE(first->field(f).type, all->field(f).type);
            QCOMPARE(first->valueAt(row, f), all->valueAt(row, f));
        }
    // All the rows at once: complete.
    const RecordsetPtr whole = gCurrentDb->OpenRecordsetFirstRows(sql, 5, &complete);
    QVERIFY(complete);
    QCOMPARE(whole->RecordCount(), 5);
    // A read given up (the window closed or refreshed) leaves no connection behind.
    gCurrentDb->readInBackground(sql).reset();
    for (const QString& name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QStringLiteral("scorebook-background")), qPrintable(name));
}

} // namespace EngineChecks

namespace EngineChecks {

void batchUndone()
{
    Database& db = gCurrentDb.get();
    const ScoreActor admin { QStringLiteral("admin") };
    const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("第一学期"));
    const auto scores = [] {
        return queryRows(QStringLiteral("select 学号, 科目名称, coalesce(成绩标记, '-') from 成绩信息 where 学期信息 = "
                                        "%1 order by 学号, 科目名称")
                             .arg(SqlText(QStringLiteral("第一学期"))))
            + u'#'
            + queryRows(QStringLiteral("select 学号, 分数 from 成绩信息 where 学期信息 = %1 and 分数 is not null order "
                                       "by 学号, 科目名称")
                            .arg(SqlText(QStringLiteral("第一学期"))));
    };
    const auto idOf = [](const char* number, const char* subject) {
        return queryRows(QStringLiteral("select ID from 成绩信息 where 学号 = %1 and 科目名称 = %2 and 学期信息 = %3")
                             .arg(SqlText(QString::fromUtf8(number)), SqlText(QString::fromUtf8(subject)),
                                 SqlText(QStringLiteral("第一学期"))))
            .toLongLong();
    };
    const auto key = [&](const char* number, const char* subject) {
        return ScoreKey { QString::fromUtf8(number), QString::fromUtf8(subject), QStringLiteral("第一学期"), exam };
    };
    const auto undo = [&](qint64 batch, const QSet<int>& ticked) {
        DbTransaction tx(db);
        const ScoreUndoResult r = ScoreUndo::write(db, ScoreUndo::plan(db, batch), ticked, admin);
        if (r.written())
            tx.commit();
        return r;
    };
    const QString before = scores();
    ScoreBatch batch;
    batch.source = ScoreSource::Import;
    batch.changes = { { idOf("101", "数学"), key("101", "数学"), "85", "88" }, { 0, key("102", "英语"), "", "缺考" },
        { idOf("201", "英语"), key("201", "英语"), "90", "" } };
    qint64 imported = 0;
    {
        DbTransaction tx(db);
        imported = ScoreChanges::write(db, batch, admin).batch;
        tx.commit();
    }
    // 101 数学 changed again since: a conflict, left at 70 unless ticked.
    ScoreBatch again;
    again.changes = { { idOf("101", "数学"), key("101", "数学"), "88", "70" } };
    {
        DbTransaction tx(db);
        QVERIFY(ScoreChanges::write(db, again, admin).written());
        tx.commit();
    }
    const QString changedAgain = scores();
    const ScoreUndoPlan plan = ScoreUndo::plan(db, imported);
    QCOMPARE(plan.items.size(), 3);
    QCOMPARE(plan.conflictCount(), 1);
    QVERIFY(plan.items[0].conflict);
    QCOMPARE(plan.items[0].now, QStringLiteral("70"));

    const ScoreUndoResult first = undo(imported, {});
    QVERIFY2(first.written(), qPrintable(first.refusal));
    QCOMPARE(first.undone, 2);
    QCOMPARE(scores(), QStringLiteral("101,数学,-|101,语文,-|102,数学,-|201,英语,-#101,70|101,9.5|102,100|201,90"));
    const ScoreUndoResult ticked = undo(imported, { 0 });
    QVERIFY2(ticked.written(), qPrintable(ticked.refusal));
    QCOMPARE(scores(), before);
    // Both undos undone, the later first: the scores are again as before the first undo.
    QVERIFY(undo(ticked.batch, {}).written());
    QVERIFY(undo(first.batch, {}).written());
    QCOMPARE(scores(), changedAgain);
    QCOMPARE(queryRows(QStringLiteral("select count(*) from 成绩修改批次 where 撤销批次 = %1").arg(imported)),
        QStringLiteral("2"));
}

} // namespace EngineChecks
