#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// A class at the year's end: its name, major, 年级 (the students' entry year) and how many
// students are in it now.
struct YearEndClass
{
    QString name, major;
    std::optional<int> grade;
    int students = 0;
};

// What becomes of a class's students at the year's end: they move up into `to` (the class itself
// where its name stays, as with a name that holds the entry year), or they graduate.
struct ClassMove
{
    QString from;
    bool graduates = false;
    QString to; // empty when graduating
    QString note; // why it was proposed so: the rule applied, or that none applied
    bool operator==(const ClassMove&) const = default;
};

// One rule of the names: a class whose name holds `from` moves to the name with it replaced by `to`;
// `to` "毕业" graduates it. The first rule whose text the name holds applies.
struct NamePattern
{
    QString from, to;
    bool operator==(const NamePattern&) const = default;
};

namespace YearEndProposal {

inline const QString graduateWord = QStringLiteral("毕业");

// 初一 → 初二 → 初三 → 毕业, 高一 → 高二 → 高三 → 毕业, 一年级 … 六年级 → 毕业.
QList<NamePattern> defaultPatterns();

// The school's rules and 学制 (years of study of a class named by its entry year), kept in 学校设置;
// the defaults where none are stored. Raises DbError.
QList<NamePattern> readPatterns(Database& db);
int readStudyYears(Database& db);
// Stores both in a transaction of its own.
void writeSettings(Database& db, const QList<NamePattern>& patterns, int studyYears);
constexpr int kDefaultStudyYears = 3;

// The first year written in a term's name (2025 in "2025-2026学年第一学期"), if any.
std::optional<int> startYearOf(const QString& termName);

// The next year's first term after the given last term: every year in it one later, a second term
// made the first ("2024-2025学年第二学期" → "2025-2026学年第一学期"); empty where the name holds no year.
QString nextYearTerm(const QString& lastTerm);

// The proposal for one class: the first pattern the name holds; else, with a 年级 (the class's own
// or read from the name) and the new year's first year, graduation once studyYears have passed and
// otherwise the class itself; else the class itself, noted as found by no rule.
ClassMove propose(
    const YearEndClass& c, const QList<NamePattern>& patterns, std::optional<int> newYear, int studyYears);
QList<ClassMove> proposeAll(
    const QList<YearEndClass>& classes, const QList<NamePattern>& patterns, std::optional<int> newYear, int studyYears);

// The class a student kept back (留级) joins by default: the old class where its own students leave
// it; else a class of the same major one 年级 younger (the first by name), which now has the grade
// the student repeats; else the old class.
QString repeatClass(const QString& className, const QList<YearEndClass>& classes, const QList<ClassMove>& moves);

} // namespace YearEndProposal
