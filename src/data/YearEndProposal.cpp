#include "data/YearEndProposal.h"

#include "data/ClassGrade.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SchoolSettings.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace YearEndProposal {

namespace {
// One row of 学校设置 a rule ("初一→初二"; a value holds 255 characters on a server), numbered from
// 1, and their count, so that a school that removed every rule keeps none.
const QString kPatternCount = QStringLiteral("学年结转规则数");
const QString kPatternPrefix = QStringLiteral("学年结转规则");
const QString kStudyYears = QStringLiteral("学制");
const QChar kArrow = u'→';
} // namespace

QList<NamePattern> defaultPatterns()
{
    QList<NamePattern> out;
    const QStringList middle = { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三") };
    for (const QString& stage : { QStringLiteral("初"), QStringLiteral("高") }) {
        for (int i = 0; i < middle.size(); ++i)
            out << NamePattern { stage + middle[i], i + 1 < middle.size() ? stage + middle[i + 1] : graduateWord };
    }
    const QStringList primary = { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六") };
    for (int i = 0; i < primary.size(); ++i)
        out << NamePattern { primary[i] + QStringLiteral("年级"),
            i + 1 < primary.size() ? primary[i + 1] + QStringLiteral("年级") : graduateWord };
    return out;
}

QList<NamePattern> readPatterns(Database& db)
{
    bool counted = false;
    const int count = SchoolSettings::value(db, kPatternCount).toInt(&counted);
    if (!counted)
        return defaultPatterns();
    QList<NamePattern> out;
    for (int i = 1; i <= count; ++i) {
        const QString rule = SchoolSettings::value(db, kPatternPrefix + QString::number(i));
        const qsizetype arrow = rule.indexOf(kArrow);
        if (arrow > 0)
            out << NamePattern { rule.left(arrow), rule.mid(arrow + 1) };
    }
    return out;
}

int readStudyYears(Database& db)
{
    const int years = SchoolSettings::value(db, kStudyYears).toInt();
    return years > 0 ? years : kDefaultStudyYears;
}

void writeSettings(Database& db, const QList<NamePattern>& patterns, int studyYears)
{
    DbTransaction transaction(db);
    db.ExeSql(QStringLiteral("DELETE FROM 学校设置 WHERE 设置名称 LIKE ") + SqlText(kPatternPrefix + u'%'));
    int n = 0;
    for (const NamePattern& p : patterns) {
        if (!p.from.trimmed().isEmpty())
            SchoolSettings::writeValue(
                db, kPatternPrefix + QString::number(++n), p.from.trimmed() + kArrow + p.to.trimmed());
    }
    SchoolSettings::writeValue(db, kPatternCount, QString::number(n));
    SchoolSettings::writeValue(db, kStudyYears, QString::number(studyYears));
    transaction.commit();
}

std::optional<int> startYearOf(const QString& termName)
{
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    const QRegularExpressionMatch m = year.match(termName);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString nextYearTerm(const QString& lastTerm)
{
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    if (!year.match(lastTerm).hasMatch())
        return QString();
    QString out;
    qsizetype at = 0;
    for (auto it = year.globalMatch(lastTerm); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += lastTerm.mid(at, m.capturedStart() - at) + QString::number(m.captured(1).toInt() + 1);
        at = m.capturedEnd();
    }
    out += lastTerm.mid(at);
    out.replace(QStringLiteral("第二学期"), QStringLiteral("第一学期"));
    out.replace(QStringLiteral("下学期"), QStringLiteral("上学期"));
    return out;
}

ClassMove propose(const YearEndClass& c, const QList<NamePattern>& patterns, std::optional<int> newYear, int studyYears)
{
    ClassMove move { c.name, false, c.name, QString() };
    for (const NamePattern& p : patterns) {
        if (p.from.isEmpty() || !c.name.contains(p.from))
            continue;
        move.note = p.from + kArrow + p.to;
        if (p.to == graduateWord) {
            move.graduates = true;
            move.to.clear();
        } else {
            const qsizetype at = c.name.indexOf(p.from);
            move.to = c.name.left(at) + p.to + c.name.mid(at + p.from.size());
        }
        return move;
    }
    const std::optional<int> grade = c.grade ? c.grade : proposedGrade(c.name);
    if (grade && newYear) {
        if (*newYear - *grade >= studyYears) {
            move.graduates = true;
            move.to.clear();
            move.note = QStringLiteral("%1级，学制%2年").arg(*grade).arg(studyYears);
        } else {
            move.note = QStringLiteral("%1级，升入%2年级").arg(*grade).arg(*newYear - *grade + 1);
        }
        return move;
    }
    move.note = QStringLiteral("无对应规则，请核对");
    return move;
}

QList<ClassMove> proposeAll(
    const QList<YearEndClass>& classes, const QList<NamePattern>& patterns, std::optional<int> newYear, int studyYears)
{
    QList<ClassMove> out;
    out.reserve(classes.size());
    for (const YearEndClass& c : classes)
        out << propose(c, patterns, newYear, studyYears);
    return out;
}

QString repeatClass(const QString& className, const QList<YearEndClass>& classes, const QList<ClassMove>& moves)
{
    const auto move = std::find_if(moves.begin(), moves.end(), [&](const ClassMove& m) { return m.from == className; });
    if (move == moves.end() || move->graduates || move->to != className)
        return className;
    const auto self
        = std::find_if(classes.begin(), classes.end(), [&](const YearEndClass& c) { return c.name == className; });
    if (self == classes.end())
        return className;
    const std::optional<int> grade = self->grade ? self->grade : proposedGrade(self->name);
    if (!grade)
        return className;
    QString younger;
    for (const YearEndClass& c : classes) {
        const std::optional<int> g = c.grade ? c.grade : proposedGrade(c.name);
        if (c.major == self->major && g == *grade + 1 && (younger.isEmpty() || c.name < younger))
            younger = c.name;
    }
    return younger.isEmpty() ? className : younger;
}

} // namespace YearEndProposal
