// The command line: one argument per line, after the program's own name.
#include "app/arguments.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QStringList arguments{QStringLiteral("vespera")};
    if (!text.isEmpty())
        arguments += text.split(QLatin1Char('\n'));
    const Arguments parsed = Arguments::parse(arguments);
    // A host window only comes with a preview.
    if (parsed.run != Arguments::Run::Preview && parsed.hostWindow != 0)
        __builtin_trap();
    return 0;
}
