#include "platform/systeminfo.h"

#include "platform/cpuidname.h"

#include <QSettings>
#include <QVariant>

// Some SDK headers declare GetPhysicallyInstalledSystemMemory only for
// Windows 7 targets and later.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0601
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

QString processorName()
{
    return cpuidProcessorName();
}

int processorMhz()
{
    // The first processor's description in the local machine's hardware tree.
    const QSettings processor(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"),
                              QSettings::NativeFormat);
    return processor.value(QStringLiteral("~MHz"), 0).toInt();
}

quint64 installedMemoryKib()
{
    // The counter is left untouched when the call fails (e.g. in some virtual
    // machines without SMBIOS memory tables), so start from "unknown".
    ULONGLONG kib = 0;
    if (!GetPhysicallyInstalledSystemMemory(&kib))
        return 0;
    return kib;
}

quint64 usableMemoryBytes()
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
}

} // namespace platform
