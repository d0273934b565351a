#include "analysis/ReportSettings.h"

#include "data/SettingsFile.h"

namespace ReportSettings {

namespace {

double markSetting(const char* key, double fallback)
{
    bool ok = false;
    const double v = ReadIni(QString::fromUtf8(key)).toDouble(&ok);
    return ok && v >= 0 && v <= 100 ? v : fallback;
}

} // namespace

Thresholds thresholds() { return { markSetting("PassMark", 60), markSetting("ExcellentMark", 85) }; }

QString schoolName() { return ReadIni(QStringLiteral("SchoolName")); }

} // namespace ReportSettings
