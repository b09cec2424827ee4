/*
 * Answers from CPUID, the /proc and /sys trees under kRoot and the sysinfo call, leaving the
 * parsing to the FromTree functions.
 */
#include "platform/systeminfo.h"

#include "platform/cpuidname.h"
#include "platform/systemfacts.h"

#include <QSysInfo>

#include <sys/sysinfo.h>

namespace platform {

namespace {

const char* const kRoot = "/";

} // namespace

QString processorName()
{
    QString name = cpuidProcessorName();
    if (name.isEmpty())
        name = processorNameFromTree(QLatin1String(kRoot));
    // Some ARM kernels name no processor at all; the architecture still says something.
    if (name.isEmpty())
        name = QSysInfo::currentCpuArchitecture();
    return name;
}

int processorMhz()
{
    return nominalMhzFromTree(QLatin1String(kRoot));
}

quint64 installedMemoryKib()
{
    return installedMemoryKibFromTree(QLatin1String(kRoot));
}

quint64 usableMemoryBytes()
{
    struct sysinfo info = {};
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; widening first keeps the product whole where
    // unsigned long has 32 bits: 2097152 units of 4096 make 8589934592.
    return static_cast<quint64>(info.totalram) * info.mem_unit;
}

} // namespace platform
