#include "platform/cpuidname.h"

// The CPUID instruction exists on x86 and x86-64 only; each compiler has its
// own intrinsic for it.
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#define VESPERA_CPUID_MSVC 1
#elif (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define VESPERA_CPUID_GNU 1
#endif

namespace platform {

QString cpuidProcessorName()
{
#if defined(VESPERA_CPUID_MSVC)
    return processorNameFromCpuid([](quint32 leaf) {
        int regs[4] = {};
        __cpuid(regs, static_cast<int>(leaf));
        return CpuidRegisters{static_cast<quint32>(regs[0]), static_cast<quint32>(regs[1]),
                              static_cast<quint32>(regs[2]), static_cast<quint32>(regs[3])};
    });
#elif defined(VESPERA_CPUID_GNU)
    // Zero means the processor has no CPUID at all (only possible on old 32-bit parts).
    if (__get_cpuid_max(0, nullptr) == 0)
        return QString();
    return processorNameFromCpuid([](quint32 leaf) {
        CpuidRegisters regs;
        __cpuid(leaf, regs.eax, regs.ebx, regs.ecx, regs.edx);
        return regs;
    });
#else
    return QString();
#endif
}

} // namespace platform
