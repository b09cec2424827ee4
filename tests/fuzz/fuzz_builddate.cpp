// The compiler's date text, as the About dialog reads it.
#include "platform/systemfacts.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QDate date = platform::parseBuildDate(text);
    const QString shown = platform::buildDateText(text, QLocale::c());
    // A date that parses is shown; one that does not shows as nothing.
    if (date.isValid() == shown.isEmpty())
        __builtin_trap();
    return 0;
}
