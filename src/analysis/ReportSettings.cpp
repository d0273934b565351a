#include "analysis/ReportSettings.h"

#include "data/SettingsFile.h"
#include "data/Value.h"

namespace ReportSettings {

namespace {

constexpr double kDefaultPass = 60;
constexpr double kDefaultExcellent = 85;
constexpr double kFullMark = 100;

// The mark of the key, or the fallback with a line in problems when the text set makes no sense.
double markSetting(const QString& key, double fallback, bool* defaulted, QStringList* problems)
{
    const QString text = ReadIni(key);
    *defaulted = false;
    if (text.isEmpty())
        return fallback;
    const std::optional<double> mark = Value::finiteNumber(text);
    if (!mark)
        *problems << QStringLiteral("%1“%2”不是数字").arg(key, text);
    else if (*mark < 0)
        *problems << QStringLiteral("%1“%2”小于0").arg(key, text);
    else if (*mark > kFullMark)
        *problems << QStringLiteral("%1“%2”大于满分%3").arg(key, text, figureText(kFullMark));
    else
        return *mark;
    *defaulted = true;
    return fallback;
}

} // namespace

MarkSettings markSettings()
{
    MarkSettings s;
    Thresholds& t = s.thresholds;
    t.pass = markSetting(QStringLiteral("PassMark"), kDefaultPass, &t.passIsDefault, &s.problems);
    t.excellent = markSetting(QStringLiteral("ExcellentMark"), kDefaultExcellent, &t.excellentIsDefault, &s.problems);
    if (t.pass > t.excellent) {
        s.problems
            << QStringLiteral("PassMark（%1）高于ExcellentMark（%2）").arg(figureText(t.pass), figureText(t.excellent));
        t = Thresholds { kDefaultPass, kDefaultExcellent, true, true };
    }
    return s;
}

Thresholds thresholds() { return markSettings().thresholds; }

QString markSettingsMessage()
{
    const MarkSettings s = markSettings();
    if (s.problems.isEmpty())
        return QString();
    return QStringLiteral("设置文件中的成绩线设置无效：\r\n%1。\r\n统计时使用：及格线为满分的%2%，优秀线为满分的%3%。")
        .arg(s.problems.join(QStringLiteral("；\r\n")), figureText(s.thresholds.pass),
            figureText(s.thresholds.excellent));
}

QString schoolName() { return ReadIni(QStringLiteral("SchoolName")); }

} // namespace ReportSettings
