#include "data/PublicationPolicy.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SchoolSettings.h"
#include "data/SettingsFile.h"
#include "data/Value.h"

#include <QHash>

namespace {

const QString kStage = QStringLiteral("学段");
const QString kSchoolName = QStringLiteral("学校名称");
// As the window shows it: what every printout did before the school chose.
const QString kAsTheWindow = QStringLiteral("按窗口选择");

struct OutputKeys
{
    QString shown;
    QString rank;
    QString mean;
};

OutputKeys keysOf(PublicationPolicy::Output output)
{
    const QString prefix = output == PublicationPolicy::Slip ? QStringLiteral("成绩条") : QStringLiteral("成绩单");
    return { prefix + QStringLiteral("显示"), prefix + QStringLiteral("显示名次"),
        prefix + QStringLiteral("显示班级平均分") };
}

QString yesNo(bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); }

bool flag(const QHash<QString, QString>& rows, const QString& key, bool fallback)
{
    const auto it = rows.constFind(key);
    return it == rows.cend() ? fallback : *it == yesNo(true);
}

StudentOutputChoice choiceOf(
    const QHash<QString, QString>& rows, PublicationPolicy::Output output, const StudentOutputChoice& fallback)
{
    const OutputKeys keys = keysOf(output);
    StudentOutputChoice c = fallback;
    const int shown = int(scoreShownChoices().indexOf(rows.value(keys.shown)));
    c.shown = shown >= 0 ? std::optional<ScoreShown>(ScoreShown(shown)) : std::nullopt;
    c.ownRank = flag(rows, keys.rank, fallback.ownRank);
    c.classMean = flag(rows, keys.mean, fallback.classMean);
    return c;
}

void writeChoice(Database& db, PublicationPolicy::Output output, const StudentOutputChoice& c)
{
    const OutputKeys keys = keysOf(output);
    SchoolSettings::writeValue(db, keys.shown, c.shown ? scoreShownChoices().value(int(*c.shown)) : kAsTheWindow);
    SchoolSettings::writeValue(db, keys.rank, yesNo(c.ownRank));
    SchoolSettings::writeValue(db, keys.mean, yesNo(c.classMean));
}

} // namespace

QStringList PublicationPolicy::stageNames()
{
    return { QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"), QStringLiteral("中职") };
}

std::optional<SchoolStage> PublicationPolicy::stageNamed(const QString& name)
{
    const int at = int(stageNames().indexOf(name.trimmed()));
    return at >= 0 ? std::optional<SchoolStage>(SchoolStage(at)) : std::nullopt;
}

PublicationPolicy PublicationPolicy::read(Database& db)
{
    // The school's settings are a handful of rows: one statement reads them all.
    QHash<QString, QString> rows;
    try {
        const RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT 设置名称, 设置值 FROM 学校设置"));
        for (int r = 0; r < rs->RecordCount(); ++r)
            if (!Value::isNull(rs->valueAt(r, 1)))
                rows.insert(Value::text(rs->valueAt(r, 0)), Value::text(rs->valueAt(r, 1)));
    } catch (const DbError&) {
        // a server database made before the school's settings were kept
    }
    PublicationPolicy p;
    p.stage = stageNamed(rows.value(kStage)).value_or(SchoolStage::Senior);
    p.slip = choiceOf(rows, Slip, p.slip);
    p.reportCard = choiceOf(rows, ReportCard, p.reportCard);
    p.schoolName = rows.value(kSchoolName).trimmed();
    return p;
}

void PublicationPolicy::write(Database& db) const
{
    SchoolSettings::writeValue(db, kStage, stageNames().value(int(stage)));
    SchoolSettings::writeValue(db, kSchoolName, schoolName.trimmed());
    writeChoice(db, Slip, slip);
    writeChoice(db, ReportCard, reportCard);
}

QString PublicationPolicy::printedSchoolName() const
{
    return schoolName.isEmpty() ? ReadIni(QStringLiteral("SchoolName")).trimmed() : schoolName;
}
