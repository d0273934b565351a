#include "data/ClassGrade.h"

#include <QRegularExpression>

std::optional<int> proposedGrade(const QString& className)
{
    // Digit runs as wholes: 2401 in 计算机12401班 is no class number.
    static const QRegularExpression run(QStringLiteral("\\d+"));
    std::optional<int> fromNumber;
    for (auto it = run.globalMatch(className); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString digits = m.captured();
        const QChar after = m.capturedEnd() < className.size() ? className.at(m.capturedEnd()) : QChar();
        const bool twentyXX = digits.startsWith(QStringLiteral("20"));
        if (digits.size() == 4 && (after == u'级' || after == u'年')) {
            if (twentyXX)
                return digits.toInt();
            continue; // a year of another century is no class number either
        }
        if (after == u'届')
            continue; // the year of leaving: the entry year depends on the school's years
        if (digits.size() == 6 && twentyXX)
            return digits.left(4).toInt();
        if (digits.size() == 2 && after == u'级')
            return 2000 + digits.toInt();
        if (digits.size() == 4 && !fromNumber)
            fromNumber = 2000 + digits.left(2).toInt();
    }
    return fromNumber;
}
