#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

/// The four result registers of one CPUID execution.
struct CpuidRegisters
{
    quint32 eax = 0;
    quint32 ebx = 0;
    quint32 ecx = 0;
    quint32 edx = 0;
};

/// Executes CPUID for one leaf (the real instruction, or a stand-in in tests).
using CpuidFunction = std::function<CpuidRegisters(quint32 leaf)>;

/// Returns the processor's brand name from the extended leaves 0x80000002 to
/// 0x80000004 as reported by cpuid, trimmed; empty without extended leaves.
QString processorNameFromCpuid(const CpuidFunction& cpuid);

/// Returns the brand name of the processor running this program, or an empty
/// text where there is no CPUID instruction.
QString cpuidProcessorName();

} // namespace platform
