#pragma once

#include "data/ScoreMark.h"
#include <QHash>
#include <QList>

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// A level scheme: named levels, each from a lower bound in percent of the subject's full mark
// (the score reaches a level when score / full mark ≥ bound / 100), highest first; the last has
// bound 0 and takes every score below the others.
struct LevelScheme
{
    struct Level
    {
        QString name;
        double lowerPercent = 0;
    };
    qint64 id = 0;
    QString name;
    bool isDefault = false;
    QList<Level> levels;

    // The level of a score; empty for a scheme without levels or a full mark that is not positive.
    QString levelOf(double score, double fullMark) const;
    // Why a scheme's levels cannot be used, in Chinese, or empty: no level, a name empty or given
    // twice, a bound not a number or outside 0 to 100, bounds not strictly falling in the order
    // given (overlapping), or a lowest bound that is not 0 (a score would fall below every level).
    static QString check(const QList<Level>& levels);
};

// How a window shows a score: the number, its level, or both ("85.5 良好").
enum class ScoreShown { Score, Level, ScoreAndLevel };
// The choices as a window's box lists them: 分数, 等级, 分数和等级.
QStringList scoreShownChoices();
// A cell as shown: the mark's word (缺考 …) where it holds one, else the score ('g' 15 digits, so
// 85.5 stays 85.5) and/or its level; empty for neither.
QString shownScore(
    std::optional<double> score, ScoreMark mark, double fullMark, const LevelScheme& scheme, ScoreShown shown);

// The school's level schemes (等级方案, 等级划分) and which subject uses which (科目等级方案).
class LevelSchemes
{
public:
    // A database without the tables, or without schemes, has the built-in 优秀 … 不及格 alone.
    static LevelSchemes read(Database& db);
    // The two schemes every school starts with (五级 优秀 … 不及格, the default, and A—E); a new
    // database's rows are made from them.
    static QList<LevelScheme> builtIn();
    static LevelScheme builtInDefault() { return builtIn().first(); }

    const QList<LevelScheme>& schemes() const { return m_schemes; }
    // The school's default scheme (the one marked 默认方案, else the first).
    const LevelScheme& defaultScheme() const;
    // The scheme a subject uses: its own where it has one, else the default.
    const LevelScheme& forSubject(const QString& subject) const;

    // Per subject the ID of its own scheme, as stored.
    const QHash<QString, qint64>& subjectSchemes() const { return m_subjects; }

    // Why the school's schemes cannot be stored, in Chinese, or empty: no scheme, a scheme's name
    // empty or given twice, its levels (LevelScheme::check, after the scheme's name), or a subject
    // given a scheme that is not among them.
    static QString check(const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes = {});
    // Replaces the school's schemes with the ones given (ID 0, or one not stored: a new scheme; a
    // stored one not given is deleted) and the subjects' own schemes with `subjectSchemes` (subject
    // to scheme name; a subject not named uses the default), in one transaction after check()
    // (raises DbError with its message, nothing written). The first scheme marked default is the
    // default, the first scheme where none is. Names are stored trimmed.
    static void store(Database& db, const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes);
    // The statements of store() alone, inside a transaction of the caller's.
    static void write(Database& db, const QList<LevelScheme>& schemes, const QHash<QString, QString>& subjectSchemes);

    void add(const LevelScheme& scheme) { m_schemes << scheme; }
    void setSubjectScheme(const QString& subject, qint64 scheme) { m_subjects.insert(subject, scheme); }

private:
    QList<LevelScheme> m_schemes;
    QHash<QString, qint64> m_subjects;
};
