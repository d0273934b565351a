#include "data/AccountScope.h"
#include "data/Accounts.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/PostgresSchema.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/ServerRoles.h"
#include "data/SettingsFile.h"
#include "shell/Globals.h"
#include "support/PgCluster.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

#include <libpq-fe.h>

#include <memory>

// The server holding a teacher to the rules when the teacher bypasses the program: each test makes a
// database with the schema script, a small school and accounts with roles of their own, then
// connects as an account's role with libpq directly, as psql would.
class TestServerRules : public QObject
{
    Q_OBJECT

    // One libpq connection and what a statement gave.
    struct Result
    {
        bool ok = false;
        QString error;
        QList<QStringList> rows;
        int affected = 0;
    };
    class Pq
    {
    public:
        Pq(const QString& database, const QString& user, const QString& password)
        {
            const PgCluster s = testCluster();
            const char* keys[] = { "host", "port", "dbname", "user", "password", "client_encoding", nullptr };
            const QByteArray values[] = { s.host.toUtf8(), QByteArray::number(s.port), database.toUtf8(), user.toUtf8(),
                password.toUtf8(), "UTF8" };
            const char* v[] = { values[0].constData(), values[1].constData(), values[2].constData(),
                values[3].constData(), values[4].constData(), values[5].constData(), nullptr };
            m_conn = PQconnectdbParams(keys, v, 0);
            PQsetNoticeProcessor(
                m_conn, [](void*, const char*) {}, nullptr); // the script's "skipping" notes
        }
        ~Pq() { PQfinish(m_conn); }
        bool connected() const { return PQstatus(m_conn) == CONNECTION_OK; }
        QString error() const { return QString::fromUtf8(PQerrorMessage(m_conn)); }
        Result exec(const QString& sql)
        {
            Result r;
            PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
            const ExecStatusType st = PQresultStatus(res);
            r.ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
            r.error = QString::fromUtf8(PQresultErrorMessage(res));
            for (int i = 0; i < PQntuples(res); ++i) {
                QStringList row;
                for (int j = 0; j < PQnfields(res); ++j)
                    row << (PQgetisnull(res, i, j) ? QStringLiteral("NULL") : QString::fromUtf8(PQgetvalue(res, i, j)));
                r.rows << row;
            }
            r.affected = QString::fromLatin1(PQcmdTuples(res)).toInt();
            PQclear(res);
            return r;
        }
        // The rows of a query, each joined by spaces.
        QStringList lines(const QString& sql)
        {
            const Result r = exec(sql);
            if (!r.ok)
                qWarning("%s: %s", qPrintable(sql), qPrintable(r.error));
            QStringList out;
            for (const QStringList& row : r.rows)
                out << row.join(u' ');
            return out;
        }

    private:
        PGconn* m_conn = nullptr;
    };

    // A database with the schema script (tables and rules) and a school: 一班 (计算机, 2024) with
    // 101 and 102, 二班 (会计, 2023) with 201; term T1 with its main exam 期末 (ID 1); scores 101 数学
    // 80, 101 语文 70, 102 数学 90, 201 数学 60.
    struct School
    {
        TestEnv env;
        ScriptedGateway gw;
        QString database;
        QString prefix; // roles belong to the cluster: every test's accounts have names of their own
        std::unique_ptr<Pq> owner;

        School()
        {
            static int counter = 0;
            const PgCluster s = testCluster();
            const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
            database = QStringLiteral("rules_") + tag;
            prefix = QStringLiteral("t") + tag + u'_';
            {
                Pq admin(QStringLiteral("postgres"), s.user, s.password);
                admin.exec(
                    QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C'").arg(database));
            }
            owner = std::make_unique<Pq>(database, s.user, s.password);
            const Result script = owner->exec(PostgresSchema::script(QStringLiteral("admin"), QStringLiteral("pw")));
            if (!script.ok)
                qFatal("the schema script failed: %s", qPrintable(script.error));
            WriteIni(QStringLiteral("SqlUser"), s.user);
            WriteIni(QStringLiteral("SqlPSW"), s.password);
            WriteIni(QStringLiteral("SqlServer"), QStringLiteral("postgresql://%1:%2").arg(s.host).arg(s.port));
            WriteIni(QStringLiteral("SqlDataBase"), database);
            WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("3"));
            env.exec({ QStringLiteral(
                           "insert into 班级信息 (班级名称, 所属专业, 年级) values ('一班', '计算机', 2024), "
                           "('二班', '会计', 2023)"),
                QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '甲', '一班'), ('102', "
                               "'乙', '一班'), ('201', '丙', '二班')"),
                QStringLiteral("insert into 学期信息 (学期名称) values ('T1')"),
                QStringLiteral("insert into 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) values ('期末', "
                               "'T1', '期末', 1, '是')"),
                QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('101', '数学', "
                               "'T1', 1, 80), ('101', '语文', 'T1', 1, 70), ('102', '数学', 'T1', 1, 90), ('201', "
                               "'数学', 'T1', 1, 60)") });
        }
        ~School() { gUserName.clear(); }

        // An account (password "pw") with a role of its own on the server.
        QString account(const QString& name, AccountRole role, const QList<TeachingAssignment>& assignments = {},
            const QList<QPair<QString, QString>>& scope = {})
        {
            const QString full = prefix + name;
            QList<TeachingAssignment> mine = assignments;
            for (TeachingAssignment& a : mine)
                a.teacher = full;
            TestAccounts::add(gCurrentDb.get(), full, role, mine, scope);
            ServerRoles::create(gCurrentDb.get(), full, QStringLiteral("pw"));
            return full;
        }
        std::unique_ptr<Pq> as(const QString& account, const QString& password = QStringLiteral("pw")) const
        {
            return std::make_unique<Pq>(database, ServerRoles::roleName(account), password);
        }
        QString score(const QString& number, const QString& subject)
        {
            const QStringList v = owner->lines(
                QStringLiteral("select coalesce(分数::text, 成绩标记, 'none') from 成绩信息 where 学号 = '%1' and "
                               "科目名称 = '%2'")
                    .arg(number, subject));
            return v.isEmpty() ? QStringLiteral("none") : v.join(u',');
        }
        // The records of the account's batches: "来源 学号 科目名称 考试编号 原值 新值".
        QStringList recordsOf(const QString& account)
        {
            return owner->lines(
                QStringLiteral("select b.来源, r.学号, r.科目名称, r.考试编号, coalesce(r.原值, '-'), "
                               "coalesce(r.新值, '-') from 成绩修改记录 r join 成绩修改批次 b on b.ID = "
                               "r.批次编号 where b.账号 = '%1' order by r.ID")
                    .arg(account));
        }
    };

    using Scope = QList<QPair<QString, QString>>;
    static TeachingAssignment assigned(const QString& className, const QString& subject)
    {
        return { QString(), className, subject, QStringLiteral("T1") };
    }

private slots:
    void initTestCase()
    {
        if (testCluster().port == 0)
            QFAIL(
                "no test cluster: SCOREBOOK_PG_CLUSTER/conninfo is missing (CTest's postgres.cluster.start makes it)");
    }

    void readsNarrowedByRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QList<TeachingAssignment>>("assignments");
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("任课教师: 一班 数学")
            << int(AccountRole::SubjectTeacher) << QList<TeachingAssignment> { assigned("一班", "数学") } << Scope {}
            << QStringList { "101 数学", "102 数学" };
        QTest::newRow("任课教师 without assignments")
            << int(AccountRole::SubjectTeacher) << QList<TeachingAssignment> {} << Scope {} << QStringList {};
        QTest::newRow("班主任 of 二班") << int(AccountRole::ClassTeacher) << QList<TeachingAssignment> {}
                                        << Scope { { "班级", "二班" } } << QStringList { "201 数学" };
        QTest::newRow("班主任 of 二班 teaching 一班 语文")
            << int(AccountRole::ClassTeacher) << QList<TeachingAssignment> { assigned("一班", "语文") }
            << Scope { { "班级", "二班" } } << QStringList { "101 语文", "201 数学" };
        QTest::newRow("年级组长 of 计算机")
            << int(AccountRole::GradeLeader) << QList<TeachingAssignment> {} << Scope { { "专业", "计算机" } }
            << QStringList { "101 数学", "101 语文", "102 数学" };
        QTest::newRow("年级组长 of grade 2023") << int(AccountRole::GradeLeader) << QList<TeachingAssignment> {}
                                                << Scope { { "年级", "2023" } } << QStringList { "201 数学" };
        // A class scope row means nothing to a 年级组长.
        QTest::newRow("年级组长 with a class row") << int(AccountRole::GradeLeader) << QList<TeachingAssignment> {}
                                                   << Scope { { "班级", "二班" } } << QStringList {};
        QTest::newRow("教务") << int(AccountRole::AcademicOffice) << QList<TeachingAssignment> {} << Scope {}
                              << QStringList { "101 数学", "101 语文", "102 数学", "201 数学" };
    }

    // What a role reads of the scores, of the view the windows read and of the change records.
    void readsNarrowedByRole()
    {
        QFETCH(int, role);
        QFETCH(QList<TeachingAssignment>, assignments);
        QFETCH(Scope, scope);
        QFETCH(QStringList, visible);
        School school;
        const QString who = school.account(QStringLiteral("reader"), AccountRole(role), assignments, scope);
        const auto pq = school.as(who);
        QVERIFY(pq->connected());
        QCOMPARE(pq->lines(QStringLiteral("select 学号, 科目名称 from 成绩信息 order by 1, 2")), visible);
        QCOMPARE(pq->lines(QStringLiteral("select 学号, 科目名称 from viw成绩 order by 1, 2")), visible);
        // The school's records as made were recorded, one per score: the role reads those of its scores.
        QCOMPARE(pq->lines(QStringLiteral("select 学号, 科目名称 from 成绩修改记录 order by 1, 2")), visible);
        // They came in one statement, so one batch: seen where one of its records is.
        QCOMPARE(pq->lines(QStringLiteral("select count(*) from 成绩修改批次")),
            QStringList { visible.isEmpty() ? "0" : "1" });
        // Every account reads the school's records (classes, students).
        QCOMPARE(pq->lines(QStringLiteral("select count(*) from 学生信息")), QStringList { "3" });
    }

    // A teacher changes with psql only its assignments' scores; what it changes is recorded under its
    // name, what it may read but not change (a 班主任's class) is refused with the program's words.
    void writesOutsideAssignmentsRefusedInsideRecorded()
    {
        School school;
        const QString teacher
            = school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher, { assigned("一班", "数学") });
        const QString head
            = school.account(QStringLiteral("李老师"), AccountRole::ClassTeacher, {}, { { "班级", "二班" } });
        const auto pq = school.as(teacher);

        // Not its class: not even seen, so nothing changes.
        Result r = pq->exec(QStringLiteral("update 成绩信息 set 分数 = 99 where 学号 = '201'"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.affected, 0);
        QCOMPARE(school.score("201", "数学"), QStringLiteral("60"));
        r = pq->exec(QStringLiteral(
            "insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('101', '英语', 'T1', 1, 50)"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("没有 一班 英语（T1）的任课安排")), qPrintable(r.error));
        // Moving a score of its own to another student's key is a change of that key too.
        r = pq->exec(QStringLiteral("update 成绩信息 set 学号 = '201' where 学号 = '101' and 科目名称 = '数学'"));
        QVERIFY(!r.ok);
        QCOMPARE(school.score("101", "数学"), QStringLiteral("80"));

        // Its own: changed, deleted, added, each recorded with the values before and after.
        QVERIFY(
            pq->exec(QStringLiteral("update 成绩信息 set 分数 = 85.5 where 学号 = '101' and 科目名称 = '数学'")).ok);
        QVERIFY(pq->exec(QStringLiteral("delete from 成绩信息 where 学号 = '102'")).ok);
        QVERIFY(pq->exec(QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 成绩标记) values ('102', "
                                        "'数学', 'T1', '缺考')"))
                    .ok);
        QCOMPARE(school.score("101", "数学"), QStringLiteral("85.5"));
        QCOMPARE(school.recordsOf(teacher),
            (QStringList { "直接修改 101 数学 1 80 85.5", "直接修改 102 数学 1 90 -", "直接修改 102 数学 1 - 缺考" }));
        QCOMPARE(school.owner->lines(
                     QStringLiteral("select 记录数 from 成绩修改批次 where 账号 = '%1' order by ID").arg(teacher)),
            (QStringList { "1", "1", "1" }));

        // A 班主任 reads its class but enters nothing there.
        const auto classTeacher = school.as(head);
        r = classTeacher->exec(QStringLiteral("update 成绩信息 set 分数 = 1 where 学号 = '201'"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("没有 二班 数学（T1）的任课安排")), qPrintable(r.error));
        QCOMPARE(school.score("201", "数学"), QStringLiteral("60"));
    }

    // 101 moved to 二班 in T2 and 102 left in T2: each term's scores are the class's of that term,
    // for reads and for writes, and a leaver's scores are read-only to every account.
    void theClassOfTheScoresTermOnTheServer()
    {
        School school;
        school.env.exec({ QStringLiteral("insert into 学期信息 (学期名称) values ('T2')"),
            QStringLiteral("insert into 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) values ('期末', "
                           "'T2', '期末', 1, '是')"),
            QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('101', '数学', "
                           "'T2', 2, 75)"),
            QStringLiteral("update 学生信息 set 所属班级 = '二班' where 学号 = '101'"),
            QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '一班', 'T1', "
                           "'入学'), ('101', '二班', 'T2', '调班'), ('102', '一班', 'T1', '入学'), ('102', '一班', "
                           "'T2', '转出')") });
        const QString scores = QStringLiteral("select 学号, 科目名称, 学期信息 from 成绩信息 order by 1, 3, 2");
        const auto oldHead = school.as(
            school.account(QStringLiteral("一班班主任"), AccountRole::ClassTeacher, {}, { { "班级", "一班" } }));
        QCOMPARE(oldHead->lines(scores), (QStringList { "101 数学 T1", "101 语文 T1", "102 数学 T1" }));
        const auto newHead = school.as(
            school.account(QStringLiteral("二班班主任"), AccountRole::ClassTeacher, {}, { { "班级", "二班" } }));
        QCOMPARE(newHead->lines(scores), (QStringList { "101 数学 T2", "201 数学 T1" }));

        const auto oldTeacher = school.as(
            school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher, { assigned("一班", "数学") }));
        const QString change101
            = QStringLiteral("update 成绩信息 set 分数 = 88 where 学号 = '101' and 科目名称 = '数学'");
        Result r = oldTeacher->exec(change101);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.affected, 1); // T1's, not T2's
        QCOMPARE(school.score("101", "数学"), QStringLiteral("88,75"));
        const auto newTeacher = school.as(
            school.account(QStringLiteral("李老师"), AccountRole::SubjectTeacher, { assigned("二班", "数学") }));
        r = newTeacher->exec(change101);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.affected, 0);
        r = newTeacher->exec(QStringLiteral(
            "insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('101', '英语', 'T1', 1, 50)"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("没有 一班 英语（T1）的任课安排")), qPrintable(r.error));

        r = oldTeacher->exec(QStringLiteral("update 成绩信息 set 分数 = 1 where 学号 = '102'"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("乙（102）已转出，其成绩只读，不能修改。")), qPrintable(r.error));
        QCOMPARE(school.score("102", "数学"), QStringLiteral("90"));
    }

    void markedChangeNeedsItsRecord_data()
    {
        QTest::addColumn<QString>("recorded"); // the hand-written record's 新值; empty: no record
        QTest::addColumn<bool>("kept");
        QTest::newRow("no record") << QString() << false;
        QTest::newRow("a record of another value") << QStringLiteral("84") << false;
        QTest::newRow("the record of the change") << QStringLiteral("85") << true;
        QTest::newRow("the same number written otherwise") << QStringLiteral("85.0") << true;
    }

    // The write path's mark leaves the record to the writer; a teacher who sets it by hand to skip the
    // record has the whole transaction refused at commit, unless it writes the record itself.
    void markedChangeNeedsItsRecord()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, kept);
        School school;
        const QString teacher
            = school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher, { assigned("一班", "数学") });
        const auto pq = school.as(teacher);
        QVERIFY(pq->exec(QStringLiteral("begin")).ok);
        QVERIFY(pq->exec(QStringLiteral("select set_config('scorebook.batches', 'mine', true)")).ok);
        QVERIFY(pq->exec(QStringLiteral("update 成绩信息 set 分数 = 85 where 学号 = '101' and 科目名称 = '数学'")).ok);
        if (!recorded.isEmpty()) {
            QVERIFY(pq->exec(QStringLiteral("insert into 成绩修改批次 (标识, 修改时间, 账号, 来源, 记录数) values "
                                            "('mine', 'now', '%1', '录入', 1)")
                                 .arg(teacher))
                        .ok);
            const Result r = pq->exec(
                QStringLiteral("insert into 成绩修改记录 (批次编号, 学号, 科目名称, 学期信息, 考试编号, 原值, 新值) "
                               "select ID, '101', '数学', 'T1', 1, '80', '%1' from 成绩修改批次 where 标识 = 'mine'")
                    .arg(recorded));
            QVERIFY2(r.ok, qPrintable(r.error));
        }
        const Result commit = pq->exec(QStringLiteral("commit"));
        QCOMPARE(commit.ok, kept);
        if (!kept)
            QVERIFY2(commit.error.contains(QStringLiteral("没有写入成绩修改记录")), qPrintable(commit.error));
        QCOMPARE(school.score("101", "数学"), kept ? QStringLiteral("85") : QStringLiteral("80"));
        QCOMPARE(school.recordsOf(teacher).size(), kept ? 1 : 0);
    }

    // A locked class and subject: no role changes its scores, a teacher cannot unlock it, and an
    // account that locks reopens it only with the reopening's record (the program's reopen routine).
    void lockedScoresRefusedUntilReopened()
    {
        School school;
        const QString teacher
            = school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher, { assigned("一班", "数学") });
        const QString admin = school.account(QStringLiteral("管理"), AccountRole::Administrator);
        const QString office = school.account(QStringLiteral("教务处"), AccountRole::AcademicOffice);
        QVERIFY(school.owner
                    ->exec(QStringLiteral("insert into 成绩状态 (考试编号, 班级名称, 科目名称, 状态, 设置人, 设置时间) "
                                          "values (1, '一班', '数学', '已锁定', 'admin', '2024-01-01T00:00:00Z')"))
                    .ok);
        for (const QString& who : { teacher, admin }) {
            const Result r = school.as(who)->exec(
                QStringLiteral("update 成绩信息 set 分数 = 1 where 学号 = '101' and 科目名称 = '数学'"));
            QVERIFY2(
                !r.ok && r.error.contains(QStringLiteral("一班 数学（T1 期末）已锁定")), qPrintable(who + r.error));
        }
        QCOMPARE(school.score("101", "数学"), QStringLiteral("80"));
        // Another subject of the class stays open to whoever enters it.
        QVERIFY(school.as(admin)->exec(QStringLiteral("update 成绩信息 set 分数 = 71 where 科目名称 = '语文'")).ok);

        // A rename carries the locked score's key along: no change of the score, so neither refused
        // nor recorded.
        const Result carried
            = school.as(admin)->exec(QStringLiteral("update 成绩信息 set 学号 = '102b' where 学号 = '102'"));
        QVERIFY2(carried.ok && carried.affected == 1, qPrintable(carried.error));
        QCOMPARE(school.recordsOf(admin), QStringList { "直接修改 101 语文 1 70 71" });

        const auto pq = school.as(teacher);
        QCOMPARE(pq->exec(QStringLiteral("update 成绩状态 set 状态 = '已提交'")).affected, 0);
        QCOMPARE(pq->exec(QStringLiteral("delete from 成绩状态")).affected, 0);
        // Without the reopening's record and its reason even 教务 cannot take the lock away.
        const Result bare = school.as(office)->exec(QStringLiteral("delete from 成绩状态"));
        QVERIFY2(!bare.ok && bare.error.contains(QStringLiteral("重新开放")), qPrintable(bare.error));
        QCOMPARE(school.owner->lines(QStringLiteral("select count(*) from 成绩状态")), QStringList { "1" });

        // The program's reopen routine, as 教务's own role.
        gUserName = office;
        QCOMPARE(ServerRoles::signIn(gCurrentDb.get(), office, QStringLiteral("pw")), QString());
        QString refusal;
        {
            DbTransaction t(gCurrentDb.get());
            QCOMPARE(
                ScoreStateChanges::reopen(gCurrentDb.get(), 1, { { QStringLiteral("一班"), QStringLiteral("数学") } },
                    currentActor(), QStringLiteral("登错分数"), &refusal),
                1);
            t.commit();
        }
        QCOMPARE(school.owner->lines(QStringLiteral("select count(*) from 成绩状态")), QStringList { "0" });
        QVERIFY(pq->exec(QStringLiteral("update 成绩信息 set 分数 = 81 where 学号 = '101' and 科目名称 = '数学'")).ok);
        QCOMPARE(school.score("101", "数学"), QStringLiteral("81"));
    }

    // A role cannot widen itself: its own account row alone, its password alone, no assignments.
    void accountsCannotWidenThemselves()
    {
        School school;
        const QString teacher = school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher);
        const auto pq = school.as(teacher);
        QCOMPARE(pq->lines(QStringLiteral("select 管理员名称 from 管理员信息")), QStringList { teacher });
        Result r = pq->exec(QStringLiteral("update 管理员信息 set 角色 = '管理员'"));
        QVERIFY2(!r.ok && r.error.contains(QStringLiteral("只有管理员")), qPrintable(r.error));
        QVERIFY(!pq->exec(QStringLiteral("insert into 任课安排 (教师, 班级名称, 科目名称, 学期信息) values ('%1', "
                                         "'一班', '数学', 'T1')")
                              .arg(teacher))
                     .ok);
        QVERIFY(
            !pq->exec(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values ('x', '', '管理员')")).ok);
        QCOMPARE(pq->exec(QStringLiteral("update 学生信息 set 所属班级 = '一班'")).affected, 0);
        QCOMPARE(pq->exec(QStringLiteral("delete from 成绩修改记录")).affected, 0);
        r = pq->exec(QStringLiteral("update 管理员信息 set 密码 = 'new'"));
        QVERIFY2(r.ok && r.affected == 1, qPrintable(r.error));
        QCOMPARE(school.owner->lines(QStringLiteral("select count(*) from 任课安排")), QStringList { "0" });
        QCOMPARE(pq->lines(QStringLiteral("select count(*) from 成绩信息")), QStringList { "0" });
    }

    // After a login the program acts as the account's role: its write path is held by the same rules
    // and recorded once (by itself), also after the connection was lost and made again.
    void programActsAsTheAccountsRole()
    {
        School school;
        const QString teacher
            = school.account(QStringLiteral("王老师"), AccountRole::SubjectTeacher, { assigned("一班", "数学") });
        gUserName = teacher;
        QCOMPARE(ServerRoles::signIn(gCurrentDb.get(), teacher, QStringLiteral("pw")), QString());
        const auto currentUser
            = [] { return gCurrentDb->OpenRecordset(QStringLiteral("select current_user"))->valueAt(0, 0).toString(); };
        QCOMPARE(currentUser(), ServerRoles::roleName(teacher));
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        const RecordsetPtr row = gCurrentDb->OpenRecordset(
            QStringLiteral("select ID from 成绩信息 where 学号 = '101' and 科目名称 = '数学'"));
        batch.changes = { { row->valueAt(0, 0).toLongLong(), { "101", "数学", "T1", 1 }, "80", "88" } };
        {
            DbTransaction t(gCurrentDb.get());
            QVERIFY(ScoreChanges::write(gCurrentDb.get(), batch, currentActor()).written());
            t.commit();
        }
        QCOMPARE(school.score("101", "数学"), QStringLiteral("88"));
        QCOMPARE(school.recordsOf(teacher), QStringList { "批量录入 101 数学 1 80 88" });
        // The program's own statement outside the teacher's scope changes nothing on the server.
        gCurrentDb->ExeSql(QStringLiteral("update 成绩信息 set 分数 = 1 where 学号 = '201'"));
        QCOMPARE(school.score("201", "数学"), QStringLiteral("60"));

        // The server ends the program's connection: the next action is told, the one after connects
        // again as the same role.
        const QString backend
            = gCurrentDb->OpenRecordset(QStringLiteral("select pg_backend_pid()"))->valueAt(0, 0).toString();
        QCOMPARE(
            school.owner->lines(QStringLiteral("select pg_terminate_backend(%1)").arg(backend)), QStringList { "t" });
        QVERIFY_THROWS_EXCEPTION(DbError, currentUser());
        QCOMPARE(currentUser(), ServerRoles::roleName(teacher));
    }

    // The role follows the account through the account routine: made with its password, the password
    // reset and changed, renamed, deleted; a name with quotes stays one identifier; a name too long for
    // the server is refused before anything is written.
    void roleFollowsTheAccount()
    {
        School school;
        Database& db = gCurrentDb.get();
        const QString name = school.prefix + QStringLiteral("O\"Brien's;");
        AccountRecord account;
        account.name = name;
        account.password = QStringLiteral("pw");
        QCOMPARE(Accounts::write(db, account, QStringLiteral("admin")), QString());
        QVERIFY(school.as(name)->connected());
        QVERIFY(!school.as(name, QStringLiteral("wrong"))->connected());

        QCOMPARE(Accounts::resetPassword(db, name, QStringLiteral("重置 1"), QStringLiteral("admin")), QString());
        QVERIFY(!school.as(name)->connected());
        QVERIFY(school.as(name, QStringLiteral("重置 1"))->connected());
        QCOMPARE(Accounts::changeOwnPassword(db, name, QStringLiteral("新密码 2")), QString());
        QVERIFY(!school.as(name, QStringLiteral("重置 1"))->connected());
        QVERIFY(school.as(name, QStringLiteral("新密码 2"))->connected());

        // A rename keeps the password: the role is renamed, not made anew.
        account.id = school.owner
                         ->lines(QStringLiteral("select ID from 管理员信息 where 管理员名称 = '%1'")
                                     .arg(QString(name).replace(u'\'', QStringLiteral("''"))))
                         .value(0)
                         .toLongLong();
        account.name = school.prefix + QStringLiteral("张老师");
        account.password.reset();
        QCOMPARE(Accounts::write(db, account, QStringLiteral("admin")), QString());
        QVERIFY(!school.as(name, QStringLiteral("新密码 2"))->connected());
        QVERIFY(school.as(account.name, QStringLiteral("新密码 2"))->connected());

        QCOMPARE(Accounts::remove(db, account.id, QStringLiteral("admin")), QString());
        QCOMPARE(school.owner->lines(QStringLiteral("select count(*) from pg_roles where rolname like '%1%%'")
                                         .arg(ServerRoles::roleName(school.prefix))),
            QStringList { "0" });

        // 20 Chinese characters are 60 bytes, "sb_" and them 63: the longest name the server keeps whole.
        const QString longest = QString(20, QChar(0x738b));
        QCOMPARE(ServerRoles::nameRefusal(longest), QString());
        AccountRecord tooLong;
        tooLong.name = longest + u'x';
        tooLong.password = QStringLiteral("pw");
        QVERIFY(Accounts::write(db, tooLong, QStringLiteral("admin")).contains(QStringLiteral("太长")));
        QCOMPARE(school.owner->lines(
                     QStringLiteral("select count(*) from 管理员信息 where 管理员名称 = '%1'").arg(tooLong.name)),
            QStringList { "0" });
    }
};

QTEST_MAIN(TestServerRules)
#include "tst_serverrules.moc"
