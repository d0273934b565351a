// Any text typed into a score field: the check takes it or says why, and what it takes is a finite
// number within the entry limit; the conversions of stored values never crash.

#include "shell/NumberText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString refusal = numberEntryRefusal(text);
    if (refusal.isEmpty()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) > kMaxEnteredMagnitude || !IsNumberText(text))
            std::abort();
    }
    (void)ValToInt(QVariant(text));
    (void)ValToLong(QVariant(text));
    (void)FigureText(text.toDouble());
    (void)PercentText(QVariant(text));
    return 0;
}
