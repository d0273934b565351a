#include "analysis/ClassScoreSheetQuery.h"

#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

enum ScoreColumn { Number, Name, Subject, Score };

QString classTermFilter(const QString& className, const QString& term)
{
    return QStringLiteral(" WHERE (所属班级=") + SqlText(className) + QStringLiteral(" and 学期信息=") + SqlText(term)
        + u')';
}

// A group's key as SQLite orders it: null first, then text by its UTF-8 bytes.
struct GroupKey
{
    QVariant value;
    QByteArray bytes;
    explicit GroupKey(const QVariant& v)
        : value(v)
        , bytes(Value::isNull(v) ? QByteArray() : Value::text(v).toUtf8())
    {
    }
    bool isNull() const { return Value::isNull(value); }
};

int compareKeys(const GroupKey& a, const GroupKey& b)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    return a.bytes.compare(b.bytes);
}

// The distinct values of one column (or pair of columns) of the score rows, in group order.
QList<int> distinctRows(const Recordset& rows, std::initializer_list<int> columns)
{
    QHash<QString, int> seen; // the group's texts with a mark for null, to the first row holding it
    QList<int> firsts;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        QString key;
        for (int c : columns) {
            const QVariant v = rows.valueAt(r, c);
            key += Value::isNull(v) ? QStringLiteral("\x01") : u'\x02' + Value::text(v);
            key += u'\x03';
        }
        if (!seen.contains(key)) {
            seen.insert(key, r);
            firsts << r;
        }
    }
    QVector<QVector<GroupKey>> keys(rows.RecordCount());
    for (int r : firsts)
        for (int c : columns)
            keys[r].append(GroupKey(rows.valueAt(r, c)));
    std::sort(firsts.begin(), firsts.end(), [&](int a, int b) {
        for (int i = 0; i < keys[a].size(); ++i)
            if (const int c = compareKeys(keys[a][i], keys[b][i]))
                return c < 0;
        return false;
    });
    return firsts;
}

struct Groups
{
    QList<QVariant> subjects;
    QList<std::pair<QVariant, QVariant>> students;
};

Groups groupsFromScoreRows(const Recordset& rows)
{
    Groups g;
    for (int r : distinctRows(rows, { Subject }))
        g.subjects << rows.valueAt(r, Subject);
    for (int r : distinctRows(rows, { Number, Name }))
        g.students << std::pair { rows.valueAt(r, Number), rows.valueAt(r, Name) };
    return g;
}

Groups groupsFromServer(const QString& where)
{
    Groups g;
    RecordsetPtr subjects = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 科目名称 From dbo.viw成绩") + where + QStringLiteral(" GROUP BY 科目名称 "));
    for (int r = 0; r < subjects->RecordCount(); ++r)
        g.subjects << subjects->valueAt(r, 0);
    subjects->Close();
    RecordsetPtr students = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 学号, 姓名 From dbo.viw成绩") + where + QStringLiteral(" GROUP BY 学号, 姓名 "));
    for (int r = 0; r < students->RecordCount(); ++r)
        g.students << std::pair { students->valueAt(r, 0), students->valueAt(r, 1) };
    students->Close();
    return g;
}

// The score of each (number, name, subject) as a lookup of it finds it: the first row, compared
// as text; a row with a null key is found by no lookup.
class FirstScores
{
public:
    explicit FirstScores(const Recordset& rows)
    {
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const QVariant number = rows.valueAt(r, Number), name = rows.valueAt(r, Name),
                           subject = rows.valueAt(r, Subject);
            if (Value::isNull(number) || Value::isNull(name) || Value::isNull(subject))
                continue;
            const QString k = key(Value::text(number), Value::text(name), Value::text(subject));
            if (!m_scores.contains(k))
                m_scores.insert(k, sheetCellScore(rows.valueAt(r, Score)));
        }
    }
    double find(const QString& number, const QString& name, const QString& subject) const
    {
        return m_scores.value(key(number, name, subject), 0.0);
    }

private:
    // Lengths first, so that no text can run into the next one.
    static QString key(const QString& number, const QString& name, const QString& subject)
    {
        return QString::number(number.size()) + u':' + number + QString::number(name.size()) + u':' + name + subject;
    }
    QHash<QString, double> m_scores;
};

} // namespace

double sheetCellScore(const QVariant& stored)
{
    if (Value::isNumber(stored))
        return std::nearbyint(stored.toDouble());
    return double(ValToLong(stored));
}

ClassScoreSheetData queryClassScoreSheet(const QString& className, const QString& term, SheetGroupOrder order)
{
    if (order == SheetGroupOrder::Automatic)
        order = gCurrentDb->dialect() == SqlDialect::Sqlite ? SheetGroupOrder::FromScoreRows
                                                            : SheetGroupOrder::FromServer;
    const QString where = classTermFilter(className, term);
    RecordsetPtr rows
        = gCurrentDb->OpenRecordset(QStringLiteral("SELECT 学号, 姓名, 科目名称, 分数 From dbo.viw成绩") + where);
    const Groups groups = order == SheetGroupOrder::FromServer ? groupsFromServer(where) : groupsFromScoreRows(*rows);
    const FirstScores scores(*rows);
    rows->Close();

    ClassScoreSheetData sheet;
    for (const QVariant& s : groups.subjects)
        sheet.subjects << Value::text(s);
    sheet.students.reserve(groups.students.size());
    for (const auto& [number, name] : groups.students) {
        ClassScoreSheetData::Student st { Value::text(number), Value::text(name), {}, 0 };
        st.scores.reserve(sheet.subjects.size());
        for (const QString& subject : sheet.subjects) {
            st.scores << scores.find(st.number, st.name, subject);
            st.total += st.scores.last();
        }
        sheet.students << std::move(st);
    }
    return sheet;
}
