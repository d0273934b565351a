#include "export/SafeFileName.h"

namespace {
// A file name of this many characters stays within 255 bytes in UTF-8 with ".pdf" and a " (2)".
constexpr int kLongestName = 80;
} // namespace

QString safeFileName(const QString& text)
{
    QString name = text;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    name = name.trimmed();
    if (name.size() > kLongestName)
        name.truncate(kLongestName);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("_") : name;
}
