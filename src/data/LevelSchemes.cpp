#include "data/LevelSchemes.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QSet>

#include <algorithm>
#include <cmath>

QString LevelScheme::levelOf(double score, double fullMark) const
{
    if (levels.isEmpty() || !(fullMark > 0))
        return QString();
    // Compared as score × 100 against bound × full mark: 90 of 150 is exactly 60 %, without the
    // rounding a division would bring.
    for (const Level& l : levels)
        if (score * 100.0 >= l.lowerPercent * fullMark)
            return l.name;
    return levels.last().name;
}

QString LevelScheme::check(const QList<Level>& levels)
{
    if (levels.isEmpty())
        return QStringLiteral("等级方案至少要有一个等级。");
    QSet<QString> names;
    for (int i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        const QString name = l.name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("第 %1 个等级没有名称。").arg(i + 1);
        if (names.contains(name))
            return QStringLiteral("等级“%1”出现了两次。").arg(name);
        names.insert(name);
        if (!std::isfinite(l.lowerPercent) || l.lowerPercent < 0 || l.lowerPercent > 100)
            return QStringLiteral("等级“%1”的下限必须是 0 到 100 之间的数字（满分的百分比）。").arg(name);
        if (i > 0 && !(l.lowerPercent < levels[i - 1].lowerPercent))
            return QStringLiteral("等级的下限必须从高到低排列且互不重叠：“%1”(%2%) 不低于“%3”(%4%)。")
                .arg(name, QString::number(l.lowerPercent, 'g', 15), levels[i - 1].name.trimmed(),
                    QString::number(levels[i - 1].lowerPercent, 'g', 15));
    }
    if (levels.last().lowerPercent != 0)
        return QStringLiteral("最低的等级“%1”的下限必须是 0，否则低于它的分数没有等级。")
            .arg(levels.last().name.trimmed());
    return QString();
}

QStringList scoreShownChoices()
{
    return { QStringLiteral("分数"), QStringLiteral("等级"), QStringLiteral("分数和等级") };
}

QString shownScore(
    std::optional<double> score, ScoreMark mark, double fullMark, const LevelScheme& scheme, ScoreShown shown)
{
    if (!score)
        return ScoreMarks::word(mark);
    const QString number = QString::number(*score, 'g', 15);
    switch (shown) {
    case ScoreShown::Score:
        return number;
    case ScoreShown::Level:
        return scheme.levelOf(*score, fullMark);
    case ScoreShown::ScoreAndLevel:
        break;
    }
    return number + u' ' + scheme.levelOf(*score, fullMark);
}

QList<LevelScheme> LevelSchemes::builtIn()
{
    LevelScheme five;
    five.name = QStringLiteral("五级（优秀至不及格）");
    five.isDefault = true;
    five.levels = { { QStringLiteral("优秀"), 90 }, { QStringLiteral("良好"), 80 }, { QStringLiteral("中等"), 70 },
        { QStringLiteral("及格"), 60 }, { QStringLiteral("不及格"), 0 } };
    LevelScheme letters;
    letters.name = QStringLiteral("A—E");
    letters.levels = { { QStringLiteral("A"), 90 }, { QStringLiteral("B"), 80 }, { QStringLiteral("C"), 70 },
        { QStringLiteral("D"), 60 }, { QStringLiteral("E"), 0 } };
    return { five, letters };
}

LevelSchemes LevelSchemes::read(Database& db)
{
    LevelSchemes out;
    try {
        RecordsetPtr schemes
            = db.OpenRecordset(QStringLiteral("SELECT ID, 方案名称, 默认方案 FROM 等级方案 ORDER BY ID"));
        RecordsetPtr levels = db.OpenRecordset(
            QStringLiteral("SELECT 方案编号, 等级名称, 下限 FROM 等级划分 ORDER BY 方案编号, 下限 DESC, ID"));
        RecordsetPtr subjects = db.OpenRecordset(QStringLiteral("SELECT 科目名称, 方案编号 FROM 科目等级方案"));
        for (int i = 0; i < schemes->RecordCount(); ++i) {
            LevelScheme s;
            s.id = schemes->valueAt(i, 0).toLongLong();
            s.name = Value::text(schemes->valueAt(i, 1));
            s.isDefault = Value::isNumber(schemes->valueAt(i, 2)) && schemes->valueAt(i, 2).toInt() != 0;
            for (int j = 0; j < levels->RecordCount(); ++j)
                if (levels->valueAt(j, 0).toLongLong() == s.id && Value::isNumber(levels->valueAt(j, 2)))
                    s.levels << LevelScheme::Level { Value::text(levels->valueAt(j, 1)),
                        levels->valueAt(j, 2).toDouble() };
            if (!s.levels.isEmpty())
                out.m_schemes << s;
        }
        for (int i = 0; i < subjects->RecordCount(); ++i)
            out.m_subjects.insert(Value::text(subjects->valueAt(i, 0)), subjects->valueAt(i, 1).toLongLong());
    } catch (const DbError&) {
        out = LevelSchemes(); // a server database made before levels were kept
    }
    if (out.m_schemes.isEmpty())
        out.m_schemes << builtInDefault();
    return out;
}

const LevelScheme& LevelSchemes::defaultScheme() const
{
    if (m_schemes.isEmpty()) { // schemes not read (a caller that shows no levels): the built-in one
        static const LevelScheme builtIn = builtInDefault();
        return builtIn;
    }
    const auto it = std::find_if(m_schemes.begin(), m_schemes.end(), [](const LevelScheme& s) { return s.isDefault; });
    return it != m_schemes.end() ? *it : m_schemes.first();
}

const LevelScheme& LevelSchemes::forSubject(const QString& subject) const
{
    if (const auto own = m_subjects.constFind(subject); own != m_subjects.constEnd())
        for (const LevelScheme& s : m_schemes)
            if (s.id == *own)
                return s;
    return defaultScheme();
}

QString LevelSchemes::check(const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes)
{
    if (schemes.isEmpty())
        return QStringLiteral("至少要有一个等级方案。");
    QSet<QString> names;
    for (int i = 0; i < schemes.size(); ++i) {
        const QString name = schemes[i].name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("第 %1 个等级方案没有名称。").arg(i + 1);
        if (names.contains(name))
            return QStringLiteral("等级方案“%1”出现了两次。").arg(name);
        names.insert(name);
        if (const QString why = LevelScheme::check(schemes[i].levels); !why.isEmpty())
            return QStringLiteral("等级方案“%1”：%2").arg(name, why);
    }
    for (auto it = subjectSchemes.cbegin(); it != subjectSchemes.cend(); ++it)
        if (!names.contains(it.value().trimmed()))
            return QStringLiteral("科目“%1”的等级方案“%2”不存在。").arg(it.key(), it.value());
    return QString();
}

void LevelSchemes::write(Database& db, const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes)
{
    if (const QString why = check(schemes, subjectSchemes); !why.isEmpty())
        throw DbError(-1, why + QStringLiteral("等级方案没有保存。"));
    QHash<qint64, QString> stored;
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT ID, 方案名称 FROM 等级方案"));
    for (int i = 0; i < rs->RecordCount(); ++i)
        stored.insert(rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)));
    rs->Close();

    // A stored ID given twice is a new scheme the second time.
    QSet<qint64> keptIds;
    QList<bool> isKept;
    QStringList kept;
    for (const LevelScheme& s : schemes) {
        isKept << (stored.contains(s.id) && !keptIds.contains(s.id));
        if (isKept.last()) {
            keptIds.insert(s.id);
            kept << QString::number(s.id);
        }
    }
    db.ExeSql(QStringLiteral("DELETE FROM 科目等级方案"));
    db.ExeSql(QStringLiteral("DELETE FROM 等级划分"));
    db.ExeSql(kept.isEmpty() ? QStringLiteral("DELETE FROM 等级方案")
                             : QStringLiteral("DELETE FROM 等级方案 WHERE ID NOT IN (%1)").arg(kept.join(u',')));
    // Names are unique: a renamed scheme first steps aside, so two schemes may swap their names.
    for (qsizetype i = 0; i < schemes.size(); ++i)
        if (const LevelScheme& s = schemes[i]; isKept[i] && stored.value(s.id) != s.name.trimmed())
            db.ExeSql(QStringLiteral("UPDATE 等级方案 SET 方案名称 = %1 WHERE ID = %2")
                          .arg(SqlText(QStringLiteral("（改名中）%1").arg(s.id)))
                          .arg(s.id));

    const auto defaultIt
        = std::find_if(schemes.begin(), schemes.end(), [](const LevelScheme& s) { return s.isDefault; });
    const qsizetype defaultIndex = defaultIt == schemes.end() ? 0 : defaultIt - schemes.begin();
    QHash<QString, qint64> ids;
    for (qsizetype i = 0; i < schemes.size(); ++i) {
        const LevelScheme& s = schemes[i];
        const QString name = SqlText(s.name.trimmed());
        const int isDefault = i == defaultIndex ? 1 : 0;
        qint64 id = s.id;
        if (isKept[i]) {
            db.ExeSql(QStringLiteral("UPDATE 等级方案 SET 方案名称 = %1, 默认方案 = %2 WHERE ID = %3")
                          .arg(name)
                          .arg(isDefault)
                          .arg(id));
        } else {
            db.ExeSql(
                QStringLiteral("INSERT INTO 等级方案 (方案名称, 默认方案) VALUES (%1, %2)").arg(name).arg(isDefault));
            RecordsetPtr added = db.OpenRecordset(QStringLiteral("SELECT ID FROM 等级方案 WHERE 方案名称 = ") + name);
            if (added->RecordCount() != 1)
                throw DbError(
                    -1, QStringLiteral("无法读回新等级方案“%1”的编号，等级方案没有保存。").arg(s.name.trimmed()));
            id = added->valueAt(0, 0).toLongLong();
        }
        ids.insert(s.name.trimmed(), id);
        for (const LevelScheme::Level& l : s.levels)
            db.ExeSql(
                QStringLiteral("INSERT INTO 等级划分 (方案编号, 等级名称, 下限) VALUES (%1, %2, %3)")
                    .arg(QString::number(id), SqlText(l.name.trimmed()), QString::number(l.lowerPercent, 'g', 15)));
    }
    for (auto it = subjectSchemes.cbegin(); it != subjectSchemes.cend(); ++it)
        db.ExeSql(QStringLiteral("INSERT INTO 科目等级方案 (科目名称, 方案编号) VALUES (%1, %2)")
                      .arg(SqlText(it.key()), QString::number(ids.value(it.value().trimmed()))));
}

void LevelSchemes::store(Database& db, const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes)
{
    DbTransaction transaction(db);
    write(db, schemes, subjectSchemes);
    transaction.commit();
}
