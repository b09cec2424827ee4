#include "platform/systeminfo.h"

#include "platform/cpuidname.h"

#include <QSysInfo>

// Systems without a dedicated implementation: the processor's own CPUID
// where there is one, and no clock or memory figures.
namespace platform {

QString processorName()
{
    const QString name = cpuidProcessorName();
    return name.isEmpty() ? QSysInfo::currentCpuArchitecture() : name;
}

int processorMhz()
{
    return 0;
}

quint64 installedMemoryKib()
{
    return 0;
}

quint64 usableMemoryBytes()
{
    return 0;
}

} // namespace platform
