#include "analysis/ScoreFigures.h"
#include "analysis/SelectionScores.h"
#include "data/FullMarks.h"
#include "shell/Globals.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// A database of version 3 (the demo school, one score per student, subject and term) shows after
// its opening the figures its rows gave before: every class, term and subject counted, summed and
// totalled as an independent query over a pristine copy of the file gives them.
class TestOldFigures : public QObject
{
    Q_OBJECT

    static QString fixture() { return QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db"); }

    QTemporaryDir m_pristineDir;
    QSqlDatabase m_pristine;

    QList<QVariantList> rows(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q(m_pristine);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s", qPrintable(sql));
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        const QString copy = m_pristineDir.filePath(QStringLiteral("pristine.db"));
        QVERIFY(QFile::copy(fixture(), copy));
        m_pristine = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pristine"));
        m_pristine.setDatabaseName(copy);
        QVERIFY(m_pristine.open());
    }

    void figuresAsTheRowsGaveThem()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepareFrom(fixture());
        const FullMarks marks = FullMarks::read(gCurrentDb.get());

        const auto classes = rows(QStringLiteral("select 班级名称 from 班级信息 order by 班级名称"), {});
        const auto terms = rows(QStringLiteral("select 学期名称 from 学期信息"), {});
        const auto subjects = rows(QStringLiteral("select 科目名称 from 科目信息"), {});
        QVERIFY(classes.size() > 1 && terms.size() > 1 && subjects.size() > 1);
        int compared = 0;
        for (const auto& c : classes) {
            const QString cls = c[0].toString();
            const int students
                = rows(QStringLiteral("select count(*) from 学生信息 where 所属班级 = ?"), { cls })[0][0].toInt();
            for (const auto& t : terms) {
                const QString term = t[0].toString();
                for (const auto& s : subjects) {
                    const QString subject = s[0].toString();
                    const auto expected = rows(QStringLiteral("select count(c.分数), coalesce(sum(c.分数), 0) from "
                                                              "成绩信息 c join 学生信息 s on s.学号 = c.学号 where "
                                                              "s.所属班级 = ? and c.学期信息 = ? and c.科目名称 = ?"),
                        { cls, term, subject })[0];
                    const SelectionScores read
                        = SelectionScores::read({ QString(), cls, term, subject, false, {}, {} });
                    const ScoreFigures f = computeFigures(read.results(term, subject, marks), Thresholds {});
                    QCOMPARE(f.counted, expected[0].toInt());
                    QCOMPARE(f.sum, expected[1].toDouble());
                    QCOMPARE(f.absent, students - expected[0].toInt()); // one row at most per student here
                    ++compared;
                }
                // Totals: a student with a score in every subject the class has rows in that term.
                QList<double> expectedTotals;
                for (const auto& r :
                    rows(QStringLiteral("select sum(c.分数) from 成绩信息 c join 学生信息 s on s.学号 = c.学号 "
                                        "where s.所属班级 = ? and c.学期信息 = ? group by s.学号 having "
                                        "count(c.分数) = (select count(distinct k.科目名称) from 成绩信息 k join "
                                        "学生信息 m on m.学号 = k.学号 where m.所属班级 = ? and k.学期信息 = ?)"),
                        { cls, term, cls, term }))
                    expectedTotals << r[0].toDouble();
                QList<double> totals;
                for (const StudentResult& r : SelectionScores::read(
                         { QString(), cls, term, QString(), false, {},
                             {} }).results(term, QString(), marks))
                    if (r.score)
                        totals << *r.score;
                std::sort(expectedTotals.begin(), expectedTotals.end());
                std::sort(totals.begin(), totals.end());
                QCOMPARE(totals, expectedTotals);
            }
        }
        QVERIFY(compared > 50);
        QVERIFY(gw.messages.isEmpty());
    }
};

QTEST_MAIN(TestOldFigures)
#include "tst_oldfigures.moc"
