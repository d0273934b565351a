// Any bytes as the settings file: decoded (UTF-8, else GB18030) and searched for keys without a
// crash or a sanitizer report; a value is never longer than a profile read returns.

#include "data/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool converted = false;
    const QStringList lines = settingsLines(bytes, &converted);
    for (const char* key : { "SqlUser", "SqlPSW", "SqlServer", "SqlDataBase", "LoginUser" })
        if (settingsValue(lines, QString::fromLatin1(key)).size() > 253)
            std::abort();
    // A key taken from the input itself reaches the lookups of odd keys too.
    const qsizetype eq = bytes.indexOf('=');
    if (eq > 0 && settingsValue(lines, QString::fromUtf8(bytes.left(eq)).trimmed()).size() > 253)
        std::abort();
    return 0;
}
