#include "data/VisibleStates.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"

VisibleStates VisibleStates::read(Database& db, const AccountScope& scope, const QString& term)
{
    VisibleStates v;
    v.m_scope = scope;
    v.m_term = term;
    QString sql = QStringLiteral("select 班级名称 from 班级信息 where 班级名称 in (select 所属班级 from 学生信息)");
    if (const QString mine = scope.classCondition(QStringLiteral("班级名称")); !mine.isEmpty())
        sql += QStringLiteral(" and ") + mine;
    const RecordsetPtr classes = db.OpenRecordset(sql + QStringLiteral(" order by 班级名称"));
    const QStringList school = SubjectOrder::read(db).subjects();
    QSet<QString> seen;
    for (int i = 0; i < classes->RecordCount(); ++i) {
        const QString name = Value::text(classes->valueAt(i, 0));
        if (v.m_classes.contains(name))
            continue;
        const QStringList read = scope.readSubjects(school, name, term);
        if (read.isEmpty())
            continue;
        v.m_classes << name;
        seen.unite(QSet<QString>(read.cbegin(), read.cend()));
    }
    for (const QString& s : school)
        if (seen.contains(s))
            v.m_subjects << s;
    return v;
}

bool VisibleStates::shows(const QString& className, const QString& subject) const
{
    return m_classes.contains(className) && !m_scope.readSubjects({ subject }, className, m_term).isEmpty();
}

QList<ScoreStateRecord> VisibleStates::records(Database& db, qint64 exam) const
{
    QList<ScoreStateRecord> out = readScoreStateRecords(db, exam);
    // A state's record names its class and subject, not a score row: narrowed by the same rule as the
    // cells, here rather than in the statement (an exam has a few records per class and subject).
    out.removeIf([this](const ScoreStateRecord& r) { return !shows(r.className, r.subject); });
    return out;
}
