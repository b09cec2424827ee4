// The texts of /proc/cpuinfo and /proc/meminfo, and what is made of their numbers.
#include "platform/systemfacts.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    platform::cpuinfoValue(text, QStringLiteral("model name"));
    platform::processorNameFromCpuinfo(text);
    const int mhz = platform::mhzFromCpuinfo(text);
    if (mhz < 0)
        __builtin_trap();
    const quint64 kib = platform::memTotalKibFromMeminfo(text);
    platform::speedText(mhz);
    platform::memoryText(kib, kib * 1024);
    return 0;
}
