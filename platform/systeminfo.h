#pragma once

#include <QString>
#include <QtGlobal>

// Facts about the machine for the About dialog, one implementation per
// operating system. Each returns an empty text or 0 when it cannot tell.
namespace platform {

/// Returns the processor's name, e.g. "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz".
QString processorName();

/// Returns the first processor's nominal clock in MHz, or 0.
int processorMhz();

/// Returns the memory installed in the machine in KiB, or 0 when unknown.
quint64 installedMemoryKib();

/// Returns the physical memory the operating system can use, in bytes, or 0.
quint64 usableMemoryBytes();

} // namespace platform
