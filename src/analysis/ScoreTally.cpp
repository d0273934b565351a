#include "analysis/ScoreTally.h"

#include "shell/Globals.h"
#include "shell/NumberText.h"

const std::array<ScoreBand, kScoreBandCount>& scoreBands()
{
    static const std::array<ScoreBand, kScoreBandCount> bands = { {
        { " and 分数<60", "0-59 人数:" },
        { " and 分数>=60 and 分数<70", "60-69 人数:" },
        { " and 分数>=70 and 分数<80", "70-79 人数:" },
        { " and 分数>=80 and 分数<90", "80-89 人数:" },
        { " and  分数>=90", "90-100 人数:" },
    } };
    return bands;
}

ScoreTally queryScoreTally(const QString& filter)
{
    // count(CASE ... END) counts the rows the band's condition holds for, as a count with that
    // condition in the WHERE clause does; a null score holds for none.
    QString columns = QStringLiteral("count(1), sum(分数)");
    for (const ScoreBand& band : scoreBands())
        columns += QStringLiteral(", count(CASE WHEN ") + QString::fromUtf8(band.condition).mid(5).trimmed()
            + QStringLiteral(" THEN 1 END)");
    RecordsetPtr rs = gCurrentDb->OpenRecordset(
        QStringLiteral("select ") + columns + QStringLiteral(" from viw成绩 where ") + filter + u' ');
    ScoreTally t;
    if (rs->RecordCount() > 0) {
        t.count = ValToLong(rs->value(0));
        t.sum = rs->value(1);
        for (int b = 0; b < kScoreBandCount; ++b)
            t.bands[b] = ValToLong(rs->value(2 + b));
    }
    rs->Close();
    return t;
}
