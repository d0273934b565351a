#include "support/EngineChecks.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"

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

} // namespace EngineChecks
