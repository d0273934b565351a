#include "data/PostgresRules.h"

#include "data/AccountScope.h"
#include "data/ClassHistory.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"

namespace PostgresRules {

namespace {

// The words the rules compare with, from the program's own tables of them.
QString withWords(const char* sql)
{
    QString s = QString::fromUtf8(sql);
    const auto word = [](const QString& w) { return SqlText(w, SqlDialect::Postgres); };
    s.replace(QStringLiteral("{ADMIN}"), word(AccountRoles::word(AccountRole::Administrator)));
    s.replace(QStringLiteral("{OFFICE}"), word(AccountRoles::word(AccountRole::AcademicOffice)));
    s.replace(QStringLiteral("{LEADER}"), word(AccountRoles::word(AccountRole::GradeLeader)));
    s.replace(QStringLiteral("{CLASSTEACHER}"), word(AccountRoles::word(AccountRole::ClassTeacher)));
    s.replace(QStringLiteral("{TEACHER}"), word(AccountRoles::word(AccountRole::SubjectTeacher)));
    s.replace(QStringLiteral("{LOCKED}"), word(EntryStates::word(EntryState::Locked)));
    s.replace(QStringLiteral("{SUBMITTED}"), word(EntryStates::word(EntryState::Submitted)));
    s.replace(QStringLiteral("{ENTERING}"), word(EntryStates::word(EntryState::Entering)));
    s.replace(QStringLiteral("{MAJOR}"), word(ScopeKinds::major));
    s.replace(QStringLiteral("{GRADE}"), word(ScopeKinds::grade));
    s.replace(QStringLiteral("{CLASS}"), word(ScopeKinds::className));
    s.replace(QStringLiteral("{DIRECT}"), word(kDirectSource));
    s.replace(QStringLiteral("{SETTING}"), word(kBatchesSetting));
    s.replace(QStringLiteral("{GROUP}"), kAccountsGroup);
    return s;
}

// Who may see and change what, as AccountScope says it, over the tables. The helpers that read
// the accounts' tables run as their owner (row-level security does not narrow them) and take the
// account as their argument: inside them current_user is the owner.
const char* const kFunctions[] = {
    // The account a database role stands for: "sb_" and the account's name. None for the
    // connection's own user (the database's owner, the program before a login).
    R"sql(CREATE OR REPLACE FUNCTION scorebook_account() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN left(current_user, 3) = 'sb_' THEN substr(current_user, 4) END
$$)sql",
    // The account's role; none for an account that is not there; an unknown word grants no more
    // than a teacher's assignments.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_role_of(account text) RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT CASE WHEN coalesce(btrim(r), '') = '' THEN {ADMIN}
              WHEN btrim(r) IN ({ADMIN}, {OFFICE}, {LEADER}, {CLASSTEACHER}, {TEACHER}) THEN btrim(r)
              ELSE {TEACHER} END
  FROM (SELECT "角色" AS r FROM "管理员信息" WHERE "管理员名称" = account ORDER BY ID LIMIT 1) a
$$)sql",
    R"sql(CREATE OR REPLACE FUNCTION scorebook_is_admin(account text) RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT coalesce(scorebook_role_of(account) = {ADMIN}, false)
$$)sql",
    R"sql(CREATE OR REPLACE FUNCTION scorebook_reads_everything(account text) RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT coalesce(scorebook_role_of(account) IN ({ADMIN}, {OFFICE}), false)
$$)sql",
    // The teaching assignments an account enters (教务 none).
    R"sql(CREATE OR REPLACE FUNCTION scorebook_assignments(account text)
  RETURNS TABLE (class_name text, subject text, term text)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT t."班级名称", t."科目名称", t."学期信息" FROM "任课安排" t
  WHERE t."教师" = account AND scorebook_role_of(account) <> {OFFICE}
$$)sql",
    // The classes whose every subject the account reads: a 班主任's classes, a 年级组长's majors' and grades'.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_read_classes(account text) RETURNS SETOF text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT btrim(v."范围值") FROM "账号范围" v
  WHERE v."账号" = account AND v."范围类别" = {CLASS} AND scorebook_role_of(account) = {CLASSTEACHER}
  UNION
  SELECT c."班级名称" FROM "班级信息" c
  WHERE scorebook_role_of(account) = {LEADER}
    AND (c."所属专业" IN (SELECT btrim(v."范围值") FROM "账号范围" v WHERE v."账号" = account AND v."范围类别" = {MAJOR})
      OR c."年级" IN (SELECT CASE WHEN btrim(v."范围值") ~ '^[+-]?[0-9]{1,9}$' THEN btrim(v."范围值")::integer END
                     FROM "账号范围" v WHERE v."账号" = account AND v."范围类别" = {GRADE}))
$$)sql",
    // An assignment is of the class the student was in, in the score's term.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_may_write(account text, p_number text, p_subject text, p_term text)
  RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT scorebook_is_admin(account) OR EXISTS (
    SELECT 1 FROM scorebook_assignments(account) a
    WHERE a.class_name = scorebook_class_then(p_number, p_term) AND a.subject = p_subject AND a.term = p_term)
$$)sql",
    // The keys (学期信息, 学号, joined by chr(31)) of the scores of the classes whose every subject
    // the account reads: each term's students in those classes then.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_read_keys(account text) RETURNS text[]
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT coalesce(array_agg(t."学期名称" || chr(31) || n.number), '{}')
  FROM "学期信息" t, LATERAL scorebook_students_in(t."学期名称", ARRAY(SELECT scorebook_read_classes(account))) n(number)
$$)sql",
    // The keys (科目名称, 学期信息, 学号, joined by chr(31)) of the account's assignments' scores.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_assigned_keys(account text) RETURNS text[]
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT coalesce(array_agg(a.subject || chr(31) || a.term || chr(31) || n.number), '{}')
  FROM scorebook_assignments(account) a, LATERAL scorebook_students_in(a.term, ARRAY(SELECT a.class_name)) n(number)
$$)sql",
    // A row without an exam is its term's main exam's: the one marked 主考试, else the last 期末,
    // else the last in order.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_exam_of(term text, exam integer) RETURNS integer
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT coalesce(exam, (SELECT e.ID FROM "考试信息" e WHERE e."学期信息" = term
    ORDER BY (coalesce(btrim(e."主考试"), '') = '是') DESC,
      CASE WHEN coalesce(btrim(e."主考试"), '') = '是' THEN e."考试顺序" END,
      CASE WHEN coalesce(btrim(e."主考试"), '') = '是' THEN e.ID END,
      (e."考试类别" = '期末') DESC, e."考试顺序" DESC, e.ID DESC
    LIMIT 1))
$$)sql",
    // A score as the windows and the record show it: the number as stored, or the mark's word.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_shown(score double precision, mark text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN score IS NOT NULL THEN score::text ELSE nullif(btrim(mark), '') END
$$)sql",
    // A rename's carried key: the row's score, mark and exam as they were (a row without an exam
    // given its term's main exam), by an administrator or the owner. No change of a score.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_carried(account text, o "成绩信息", n "成绩信息") RETURNS boolean
  LANGUAGE sql STABLE AS $$
  SELECT (account IS NULL OR scorebook_is_admin(account))
    AND o."分数" IS NOT DISTINCT FROM n."分数" AND o."成绩标记" IS NOT DISTINCT FROM n."成绩标记"
    AND (o."考试编号" IS NOT DISTINCT FROM n."考试编号" OR o."考试编号" IS NULL)
$$)sql",
    // Why the account may not change the score of the key (its assignments, a student who has left,
    // a locked class and subject; the class the student's in the score's term); none where it may.
    // The words are the program's.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_refusal(account text, number text, subject text, term text, exam integer)
  RETURNS text LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  account_role text := scorebook_role_of(account);
  klass text := scorebook_class_then(number, term);
  left_as text := scorebook_left_as(number);
  locked text;
BEGIN
  IF account IS NOT NULL AND NOT scorebook_may_write(account, number, subject, term) THEN
    IF account_role IS NULL THEN
      RETURN format('账号“%s”已不存在，不能修改成绩。', account);
    ELSIF account_role = {OFFICE} THEN
      RETURN format('您（%s，%s）不能修改成绩。', account, account_role);
    END IF;
    RETURN format('您（%s，%s）没有 %s %s（%s）的任课安排，不能修改其成绩。', account, account_role,
      coalesce(nullif(klass, ''), '（不在任何班级的学生）'), subject, term);
  END IF;
  IF account IS NOT NULL AND left_as IS NOT NULL THEN
    RETURN format('%s（%s）已%s，其成绩只读，不能修改。',
      (SELECT s."姓名" FROM "学生信息" s WHERE s."学号" = number ORDER BY s.ID DESC LIMIT 1), number, left_as);
  END IF;
  SELECT format('%s %s（%s %s）已锁定，不能修改成绩。如需修改，请管理员先重新开放。',
                st."班级名称", st."科目名称", e."学期信息", e."考试名称")
    INTO locked
    FROM "成绩状态" st JOIN "考试信息" e ON e.ID = st."考试编号"
   WHERE st."考试编号" = scorebook_exam_of(term, exam) AND st."班级名称" = klass
     AND st."科目名称" = subject AND st."状态" = {LOCKED};
  RETURN locked;
END
$$)sql",
    // Whether a recorded value is the stored one (a number compared as a number).
    R"sql(CREATE OR REPLACE FUNCTION scorebook_same_value(recorded text, score double precision, mark text)
  RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF score IS NOT NULL THEN
    RETURN coalesce(recorded::double precision = score, false);
  END IF;
  RETURN recorded IS NOT DISTINCT FROM nullif(btrim(mark), '');
EXCEPTION WHEN invalid_text_representation THEN
  RETURN false;
END
$$)sql",
    // Whether one of the marked batches, the account's own, records the key (with the value).
    R"sql(CREATE OR REPLACE FUNCTION scorebook_recorded(batches text[], account text, number text, subject text,
    term text, exam integer, score double precision, mark text, with_value boolean)
  RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM "成绩修改记录" r JOIN "成绩修改批次" b ON b.ID = r."批次编号"
    WHERE b."标识" = ANY (batches) AND (account IS NULL OR b."账号" = account)
      AND r."学号" = number AND r."科目名称" = subject AND r."学期信息" = term
      AND r."考试编号" IS NOT DISTINCT FROM scorebook_exam_of(term, exam)
      AND (NOT with_value OR scorebook_same_value(r."新值", score, mark)))
$$)sql",
    // The batches with a record the account may read (a teacher's history of its classes and
    // subjects, whoever changed them).
    R"sql(CREATE OR REPLACE FUNCTION scorebook_readable_batches(account text) RETURNS SETOF integer
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT r."批次编号" FROM "学期信息" t
    CROSS JOIN LATERAL scorebook_students_in(t."学期名称", ARRAY(SELECT scorebook_read_classes(account))) n(number)
    JOIN "成绩修改记录" r ON r."学号" = n.number AND r."学期信息" = t."学期名称"
  UNION
  SELECT r."批次编号" FROM scorebook_assignments(account) a
    CROSS JOIN LATERAL scorebook_students_in(a.term, ARRAY(SELECT a.class_name)) n(number)
    JOIN "成绩修改记录" r ON r."学号" = n.number AND r."科目名称" = a.subject AND r."学期信息" = a.term
$$)sql",
    // May the account set the class and subject of the exam to the state: 管理员 and 教务 any state,
    // a teacher submits its own assignments.
    R"sql(CREATE OR REPLACE FUNCTION scorebook_may_set_state(account text, p_exam integer, p_class text, p_subject text,
    p_state text) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT coalesce(scorebook_role_of(account) IN ({ADMIN}, {OFFICE}), false)
    OR (p_state = {SUBMITTED} AND EXISTS (SELECT 1 FROM scorebook_assignments(account) a
          JOIN "考试信息" e ON e."学期信息" = a.term
         WHERE e.ID = p_exam AND a.class_name = p_class AND a.subject = p_subject))
$$)sql",
};

// The class history's rule on the server, from the program's own statement texts (ClassHistory),
// as functions the rules below call; made before them.
QStringList historyFunctions()
{
    const QString head = QStringLiteral("CREATE OR REPLACE FUNCTION %1 LANGUAGE sql STABLE SECURITY DEFINER SET "
                                        "search_path = public, pg_temp AS $$\n  %2\n$$");
    const QString student
        = QStringLiteral("FROM \"学生信息\" s WHERE s.\"学号\" = p_number ORDER BY s.ID DESC LIMIT 1");
    return {
        // The student's class in the term; none where they were in no class.
        head.arg(QStringLiteral("scorebook_class_then(p_number text, p_term text) RETURNS text"),
            QStringLiteral("SELECT %1 %2")
                .arg(ClassHistory::classThen(QStringLiteral("s"), QStringLiteral("p_term")), student)),
        // 转出 or 毕业 where the student has left the school; none where they are still there.
        head.arg(QStringLiteral("scorebook_left_as(p_number text) RETURNS text"),
            QStringLiteral("SELECT %1 %2").arg(ClassHistory::leftAs(QStringLiteral("s")), student)),
        // The numbers of the students in one of the classes in the term.
        head.arg(QStringLiteral("scorebook_students_in(p_term text, p_classes text[]) RETURNS SETOF text"),
            QStringLiteral("SELECT k.学号 FROM (%1) k")
                .arg(ClassHistory::studentsInTermOf(QStringLiteral("p_term"),
                    ClassHistory::Classes::where(
                        [](const QString& c) { return c + QStringLiteral(" = ANY (p_classes)"); })))),
    };
}

// A score row (or a record of one) the querying account may read, over its 学号, 科目名称 and 学期信息.
// Each part is worked out once a statement (whether the account reads everything, the students of
// its classes in each term, the keys of its assignments) and each row only looked up in it: a condition with
// subqueries would keep the planner from reaching the rows through the class's students.
const char* const kReadableKey = R"sql((SELECT scorebook_reads_everything(scorebook_account()))
    OR ("学期信息" || chr(31) || "学号") = ANY ((SELECT scorebook_read_keys(scorebook_account()))::text[])
    OR ("科目名称" || chr(31) || "学期信息" || chr(31) || "学号")
         = ANY ((SELECT scorebook_assigned_keys(scorebook_account()))::text[]))sql";

// The guard before every change of a score row, for every role: a change outside the account's
// assignments or in a locked class and subject is refused with the program's words. A rename's
// carried key (score, mark and exam unchanged) is the administrators' and the owner's.
const char* const kGuard = R"sql(CREATE OR REPLACE FUNCTION scorebook_score_guard() RETURNS trigger
  LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
  account text := scorebook_account();
  why text;
BEGIN
  IF TG_OP = 'UPDATE' THEN
    IF NEW.ID IS DISTINCT FROM OLD.ID THEN
      RAISE EXCEPTION '成绩记录的编号不能修改。' USING ERRCODE = '42501';
    END IF;
    IF scorebook_carried(account, OLD, NEW) THEN
      RETURN NEW;
    END IF;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    why := scorebook_refusal(account, OLD."学号", OLD."科目名称", OLD."学期信息", OLD."考试编号");
    IF why IS NOT NULL THEN
      RAISE EXCEPTION '%', why USING ERRCODE = '42501';
    END IF;
  END IF;
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  why := scorebook_refusal(account, NEW."学号", NEW."科目名称", NEW."学期信息", NEW."考试编号");
  IF why IS NOT NULL THEN
    RAISE EXCEPTION '%', why USING ERRCODE = '42501';
  END IF;
  RETURN NEW;
END
$$)sql";

// The record of a statement's changes that did not come through the write path: one batch a
// statement (source 直接修改, the account or the connection's user), one record a changed key.
// A rename's carried key by an administrator or the owner is no change of a score.
// The changes of one statement, per kind of statement, as (number, subject, term, exam,
// old_value, new_value) in a common table "changes".
const char* const kInsertedChanges = R"sql(changes AS (
      SELECT n."学号" AS number, n."科目名称" AS subject, n."学期信息" AS term,
             scorebook_exam_of(n."学期信息", n."考试编号") AS exam, NULL::text AS old_value,
             scorebook_shown(n."分数", n."成绩标记") AS new_value FROM new_rows n))sql";
const char* const kDeletedChanges = R"sql(changes AS (
      SELECT o."学号" AS number, o."科目名称" AS subject, o."学期信息" AS term,
             scorebook_exam_of(o."学期信息", o."考试编号") AS exam, scorebook_shown(o."分数", o."成绩标记") AS old_value,
             NULL::text AS new_value FROM old_rows o))sql";
// A changed key is recorded as the old key's score gone and the new key's come.
const char* const kUpdatedChanges = R"sql(pairs AS (
      SELECT o."学号" AS o_number, o."科目名称" AS o_subject, o."学期信息" AS o_term,
             scorebook_exam_of(o."学期信息", o."考试编号") AS o_exam, scorebook_shown(o."分数", o."成绩标记") AS o_value,
             n."学号" AS n_number, n."科目名称" AS n_subject, n."学期信息" AS n_term,
             scorebook_exam_of(n."学期信息", n."考试编号") AS n_exam, scorebook_shown(n."分数", n."成绩标记") AS n_value,
             scorebook_carried(account, o, n) AS carried
        FROM old_rows o JOIN new_rows n ON n.ID = o.ID),
    keyed AS (
      SELECT *, (o_number, o_subject, o_term, o_exam) IS NOT DISTINCT FROM (n_number, n_subject, n_term, n_exam)
               AS same_key FROM pairs),
    changes AS (
      SELECT n_number AS number, n_subject AS subject, n_term AS term, n_exam AS exam, o_value AS old_value,
             n_value AS new_value FROM keyed WHERE same_key AND o_value IS DISTINCT FROM n_value
      UNION ALL
      SELECT o_number, o_subject, o_term, o_exam, o_value, NULL FROM keyed WHERE NOT same_key AND NOT carried
      UNION ALL
      SELECT n_number, n_subject, n_term, n_exam, NULL, n_value FROM keyed WHERE NOT same_key AND NOT carried))sql";

// The batch first, then its records (a policy reads the batch, which a statement does not see
// of its own writes).
QString recordChanges(const char* changes)
{
    return QStringLiteral(R"sql(WITH %1
    INSERT INTO "成绩修改批次" ("标识", "修改时间", "账号", "来源", "原因", "记录数")
      SELECT 'direct-' || gen_random_uuid()::text, changed_at, who, {DIRECT}, reason, count(*) FROM changes
      HAVING count(*) > 0 RETURNING ID INTO batch_id;
    IF batch_id IS NOT NULL THEN
      WITH %1
      INSERT INTO "成绩修改记录" ("批次编号", "学号", "科目名称", "学期信息", "考试编号", "原值", "新值")
        SELECT batch_id, c.number, c.subject, c.term, c.exam, c.old_value, c.new_value FROM changes c;
    END IF;)sql")
        .arg(QString::fromUtf8(changes));
}

// The record of a statement's changes that did not come through the write path: one batch a
// statement (source 直接修改, the account or the connection's user), one record a changed key.
// A rename's carried key by an administrator or the owner is no change of a score.
QString directRecord()
{
    return QStringLiteral(R"sql(CREATE OR REPLACE FUNCTION scorebook_record_direct() RETURNS trigger
  LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
  account text := scorebook_account();
  who text := coalesce(scorebook_account(), session_user);
  changed_at text := to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"');
  reason text := format('未经程序，由数据库角色 %s 修改', current_user);
  batch_id integer;
BEGIN
  IF coalesce(current_setting({SETTING}, true), '') <> '' THEN
    RETURN NULL; -- the write path records its batches itself; the check at commit holds it to that
  END IF;
  IF TG_OP = 'INSERT' THEN
    @INSERT@
  ELSIF TG_OP = 'DELETE' THEN
    @DELETE@
  ELSE
    @UPDATE@
  END IF;
  RETURN NULL;
END
$$)sql")
        .replace(QStringLiteral("@INSERT@"), recordChanges(kInsertedChanges))
        .replace(QStringLiteral("@DELETE@"), recordChanges(kDeletedChanges))
        .replace(QStringLiteral("@UPDATE@"), recordChanges(kUpdatedChanges));
}

// At commit: a change made under the write path's mark has its record in one of the marked
// batches, the account's own, with the value stored (so the mark cannot be used to skip it).
const char* const kRecordedCheck = R"sql(CREATE OR REPLACE FUNCTION scorebook_check_recorded() RETURNS trigger
  LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
  batches text[] := string_to_array(nullif(current_setting({SETTING}, true), ''), ',');
  account text := scorebook_account();
BEGIN
  IF batches IS NULL THEN
    RETURN NULL; -- recorded by scorebook_record_direct
  END IF;
  IF TG_OP = 'UPDATE' AND scorebook_carried(account, OLD, NEW) THEN
    RETURN NULL;
  END IF;
  IF TG_OP <> 'DELETE' AND NOT scorebook_recorded(batches, account, NEW."学号", NEW."科目名称", NEW."学期信息",
       NEW."考试编号", NEW."分数", NEW."成绩标记", true) THEN
    RAISE EXCEPTION '成绩 % % % 的修改没有写入成绩修改记录，全部未保存。', NEW."学号", NEW."科目名称", NEW."学期信息"
      USING ERRCODE = '42501';
  END IF;
  IF TG_OP <> 'INSERT' AND (TG_OP = 'DELETE' OR (OLD."学号", OLD."科目名称", OLD."学期信息")
       IS DISTINCT FROM (NEW."学号", NEW."科目名称", NEW."学期信息"))
     AND NOT scorebook_recorded(batches, account, OLD."学号", OLD."科目名称", OLD."学期信息", OLD."考试编号",
       NULL, NULL, false) THEN
    RAISE EXCEPTION '成绩 % % % 的修改没有写入成绩修改记录，全部未保存。', OLD."学号", OLD."科目名称", OLD."学期信息"
      USING ERRCODE = '42501';
  END IF;
  RETURN NULL;
END
$$)sql";

// A locked class and subject goes back to entry only by the reopen routine: by an account that
// locks (the policies) and with the reopening's record and its reason in the same transaction.
const char* const kReopenCheck = R"sql(CREATE OR REPLACE FUNCTION scorebook_check_reopened() RETURNS trigger
  LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
  IF OLD."状态" <> {LOCKED} OR (TG_OP = 'UPDATE' AND NEW."状态" = {LOCKED}) THEN
    RETURN NULL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "成绩状态记录" r
      WHERE r."考试编号" = OLD."考试编号" AND r."班级名称" = OLD."班级名称" AND r."科目名称" = OLD."科目名称"
        AND r."原状态" = {LOCKED} AND coalesce(btrim(r."原因"), '') <> ''
        AND r.xmin::text = (txid_current() % 4294967296)::text) THEN
    RAISE EXCEPTION '% %（考试 %）已锁定，只能由管理员或教务写明原因后重新开放。', OLD."班级名称", OLD."科目名称",
      OLD."考试编号" USING ERRCODE = '42501';
  END IF;
  RETURN NULL;
END
$$)sql";

// A non-administrator changes of its own account only the password (never its name or role).
const char* const kAccountGuard = R"sql(CREATE OR REPLACE FUNCTION scorebook_account_guard() RETURNS trigger
  LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
  account text := scorebook_account();
BEGIN
  IF account IS NOT NULL AND NOT scorebook_is_admin(account)
     AND (NEW.ID, NEW."管理员名称", NEW."角色") IS DISTINCT FROM (OLD.ID, OLD."管理员名称", OLD."角色") THEN
    RAISE EXCEPTION '只有管理员可以修改账号的名称和角色。' USING ERRCODE = '42501';
  END IF;
  RETURN NEW;
END
$$)sql";

// The tables with rules of their own; every other table is read by every account and written by
// administrators (an exam added by anyone: entry makes a term's 期末 where it has none).
const char* const kOtherTables = R"sql(DO $$
DECLARE
  t text;
BEGIN
  FOR t IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE n.nspname = 'public' AND c.relkind = 'r' AND c.relname NOT IN ('成绩信息', '成绩修改批次',
              '成绩修改记录', '成绩修改代录', '成绩状态', '成绩状态记录', '管理员信息') LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('DROP POLICY IF EXISTS scorebook_read ON %I', t);
    EXECUTE format('CREATE POLICY scorebook_read ON %I FOR SELECT TO {GROUP} USING (true)', t);
    EXECUTE format('DROP POLICY IF EXISTS scorebook_write ON %I', t);
    EXECUTE format('CREATE POLICY scorebook_write ON %I FOR ALL TO {GROUP} '
                   'USING (scorebook_is_admin(scorebook_account())) WITH CHECK (scorebook_is_admin(scorebook_account()))', t);
  END LOOP;
END
$$)sql";

struct Policy
{
    const char* table;
    const char* name;
    const char* command;
    QString expression; // "USING (…) WITH CHECK (…)"
};

QString readable() { return QString::fromUtf8(kReadableKey); }

QList<Policy> policies()
{
    const QString admin = QStringLiteral("scorebook_is_admin(scorebook_account())");
    const QString own = QStringLiteral("\"账号\" = scorebook_account()");
    const QString mayWrite
        = QStringLiteral("scorebook_may_write(scorebook_account(), \"学号\", \"科目名称\", \"学期信息\")");
    const QString setsState = QStringLiteral(
        "scorebook_may_set_state(scorebook_account(), \"考试编号\", \"班级名称\", \"科目名称\", \"状态\")");
    const QString ownBatch = QStringLiteral(
        "\"批次编号\" IN (SELECT b.ID FROM \"成绩修改批次\" b WHERE b.\"账号\" = scorebook_account())");
    const QString adminOnly = QStringLiteral("USING (%1) WITH CHECK (%1)").arg(admin);
    return {
        { "成绩信息", "scorebook_read", "SELECT", QStringLiteral("USING (%1)").arg(readable()) },
        { "成绩信息", "scorebook_add", "INSERT", QStringLiteral("WITH CHECK (%1)").arg(mayWrite) },
        { "成绩信息", "scorebook_change", "UPDATE",
            QStringLiteral("USING (%1) WITH CHECK (%2)").arg(readable(), mayWrite) },
        { "成绩信息", "scorebook_delete", "DELETE", QStringLiteral("USING (%1)").arg(readable()) },
        // A batch names its own account; records are only added, to the account's own batches.
        { "成绩修改批次", "scorebook_read", "SELECT",
            QStringLiteral("USING ((SELECT scorebook_reads_everything(scorebook_account())) OR %1 OR ID IN "
                           "(SELECT scorebook_readable_batches(scorebook_account())))")
                .arg(own) },
        { "成绩修改批次", "scorebook_add", "INSERT", QStringLiteral("WITH CHECK (%1)").arg(own) },
        { "成绩修改批次", "scorebook_admin", "ALL", adminOnly },
        { "成绩修改记录", "scorebook_read", "SELECT", QStringLiteral("USING (%1)").arg(readable()) },
        { "成绩修改记录", "scorebook_add", "INSERT", QStringLiteral("WITH CHECK (%1 OR %2)").arg(admin, ownBatch) },
        { "成绩修改记录", "scorebook_admin", "ALL", adminOnly },
        { "成绩修改代录", "scorebook_read", "SELECT",
            QStringLiteral("USING ((SELECT scorebook_reads_everything(scorebook_account())) OR \"任课教师\" = "
                           "scorebook_account() OR %1)")
                .arg(ownBatch) },
        { "成绩修改代录", "scorebook_admin", "ALL", adminOnly },
        // States: read by all; a teacher submits its own, 管理员 and 教务 lock and reopen.
        { "成绩状态", "scorebook_read", "SELECT", QStringLiteral("USING (true)") },
        { "成绩状态", "scorebook_add", "INSERT", QStringLiteral("WITH CHECK (%1)").arg(setsState) },
        { "成绩状态", "scorebook_change", "UPDATE", QStringLiteral("USING (%1) WITH CHECK (%1)").arg(setsState) },
        { "成绩状态", "scorebook_delete", "DELETE",
            QStringLiteral("USING (scorebook_reads_everything(scorebook_account()))") },
        { "成绩状态记录", "scorebook_read", "SELECT", QStringLiteral("USING (true)") },
        { "成绩状态记录", "scorebook_add", "INSERT",
            QStringLiteral("WITH CHECK (%1 AND scorebook_may_set_state(scorebook_account(), \"考试编号\", "
                           "\"班级名称\", \"科目名称\", \"新状态\"))")
                .arg(own) },
        { "成绩状态记录", "scorebook_admin", "ALL", adminOnly },
        // Accounts: an administrator all of them; everyone else its own row, its password alone
        // (the guard trigger).
        { "管理员信息", "scorebook_read", "SELECT",
            QStringLiteral("USING (%1 OR \"管理员名称\" = scorebook_account())").arg(admin) },
        { "管理员信息", "scorebook_change", "UPDATE",
            QStringLiteral("USING (%1 OR \"管理员名称\" = scorebook_account()) WITH CHECK (%1 OR \"管理员名称\" = "
                           "scorebook_account())")
                .arg(admin) },
        { "管理员信息", "scorebook_admin", "ALL", adminOnly },
        { "考试信息", "scorebook_add_exam", "INSERT",
            QStringLiteral("WITH CHECK (scorebook_role_of(scorebook_account()) IS NOT NULL)") },
    };
}

QString quoted(const char* name) { return u'"' + QString::fromUtf8(name) + u'"'; }

} // namespace

QStringList statements()
{
    QStringList out;
    // The group every account's role joins; made once in the cluster.
    out << withWords(R"sql(DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '{GROUP}') THEN
    CREATE ROLE {GROUP} NOLOGIN;
  END IF;
END
$$)sql");
    out << QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    out << withWords("GRANT USAGE ON SCHEMA public TO {GROUP}");
    out << withWords("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO {GROUP}");
    out << withWords("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO {GROUP}");
    // The views read as the querying role, so that the policies narrow them too.
    out << QStringLiteral("ALTER VIEW \"viw成绩\" SET (security_invoker = true)");
    out << QStringLiteral("ALTER VIEW \"v班级对应科目\" SET (security_invoker = true)");
    out << historyFunctions();
    for (const char* f : kFunctions)
        out << withWords(f);
    for (const char* f : { kGuard, kRecordedCheck, kReopenCheck, kAccountGuard })
        out << withWords(f);
    out << withWords(directRecord().toUtf8().constData());
    for (const char* table :
        { "成绩信息", "成绩修改批次", "成绩修改记录", "成绩修改代录", "成绩状态", "成绩状态记录", "管理员信息" })
        out << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(quoted(table));
    out << withWords(kOtherTables);
    for (const Policy& p : policies()) {
        out << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(QString::fromUtf8(p.name), quoted(p.table));
        out << QStringLiteral("CREATE POLICY %1 ON %2 FOR %3 TO %4 %5")
                   .arg(QString::fromUtf8(p.name), quoted(p.table), QString::fromUtf8(p.command), kAccountsGroup,
                       p.expression);
    }
    struct Trigger
    {
        const char* name;
        const char* definition;
    };
    const Trigger triggers[] = {
        { "scorebook_score_guard",
            "BEFORE INSERT OR UPDATE OR DELETE ON \"成绩信息\" FOR EACH ROW EXECUTE FUNCTION scorebook_score_guard()" },
        { "scorebook_record_insert",
            "AFTER INSERT ON \"成绩信息\" REFERENCING NEW TABLE AS new_rows FOR EACH "
            "STATEMENT EXECUTE FUNCTION scorebook_record_direct()" },
        { "scorebook_record_update",
            "AFTER UPDATE ON \"成绩信息\" REFERENCING OLD TABLE AS old_rows NEW TABLE AS "
            "new_rows FOR EACH STATEMENT EXECUTE FUNCTION scorebook_record_direct()" },
        { "scorebook_record_delete",
            "AFTER DELETE ON \"成绩信息\" REFERENCING OLD TABLE AS old_rows FOR EACH "
            "STATEMENT EXECUTE FUNCTION scorebook_record_direct()" },
        { "scorebook_recorded",
            "AFTER INSERT OR UPDATE OR DELETE ON \"成绩信息\" DEFERRABLE INITIALLY DEFERRED FOR "
            "EACH ROW EXECUTE FUNCTION scorebook_check_recorded()" },
        { "scorebook_reopened",
            "AFTER UPDATE OR DELETE ON \"成绩状态\" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
            "EXECUTE FUNCTION scorebook_check_reopened()" },
        { "scorebook_account_guard",
            "BEFORE UPDATE ON \"管理员信息\" FOR EACH ROW EXECUTE FUNCTION scorebook_account_guard()" },
    };
    for (const Trigger& t : triggers) {
        const QString table = QString::fromUtf8(t.definition).section(u'"', 1, 1);
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON \"%2\"").arg(QString::fromUtf8(t.name), table);
        const bool constraint = QByteArray(t.definition).contains("DEFERRABLE");
        out << QStringLiteral("CREATE %1TRIGGER %2 %3")
                   .arg(constraint ? QStringLiteral("CONSTRAINT ") : QString(), QString::fromUtf8(t.name),
                       QString::fromUtf8(t.definition));
    }
    return out;
}

QString markBatchStatement(const QString& token)
{
    const QString setting = SqlText(kBatchesSetting, SqlDialect::Postgres);
    return QStringLiteral("select set_config(%1, coalesce(nullif(current_setting(%1, true), '') || ',', '') || %2, "
                          "true)")
        .arg(setting, SqlText(token, SqlDialect::Postgres));
}

} // namespace PostgresRules
