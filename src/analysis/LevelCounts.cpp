#include "analysis/LevelCounts.h"

#include "data/LevelSchemes.h"
#include "shell/NumberText.h"

QList<LevelCount> levelCounts(const QList<StudentResult>& students, const LevelScheme& scheme)
{
    QList<LevelCount> out;
    for (const LevelScheme::Level& l : scheme.levels)
        out << LevelCount { l.name, 0 };
    for (const StudentResult& s : students) {
        if (!s.score)
            continue;
        const QString level = scheme.levelOf(*s.score, s.fullMark);
        for (LevelCount& c : out)
            if (c.level == level) {
                ++c.count;
                break;
            }
    }
    return out;
}

QList<QStringList> levelRows(const QList<LevelCount>& counts)
{
    int counted = 0;
    for (const LevelCount& c : counts)
        counted += c.count;
    QList<QStringList> rows;
    for (const LevelCount& c : counts)
        rows << QStringList { c.level,
            QStringLiteral("%1（%2）")
                .arg(QString::number(c.count),
                    counted > 0 ? PercentText(100.0 * c.count / counted) : QStringLiteral("-")) };
    return rows;
}
