#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class QLocale;

// Parsers and formatters behind the About dialog's system rows. They read
// only the texts and directories they are given, so that a test can feed
// them a fake /proc and /sys.
namespace platform {

/// Returns the trimmed value of the first "key : value" line of a
/// /proc/cpuinfo text whose key is exactly the given one, or an empty text.
QString cpuinfoValue(const QString& cpuinfo, const QString& key);

/// Returns the processor name of a /proc/cpuinfo text: "model name", or on
/// machines without it the nearest description the kernel gives.
QString processorNameFromCpuinfo(const QString& cpuinfo);

/// Returns the "cpu MHz" of a /proc/cpuinfo text rounded to whole MHz, or 0.
int mhzFromCpuinfo(const QString& cpuinfo);

/// Returns the "MemTotal" of a /proc/meminfo text in KiB, or 0.
quint64 memTotalKibFromMeminfo(const QString& meminfo);

/// Returns the processor name from <root>/proc/cpuinfo.
QString processorNameFromTree(const QString& root);

/// Returns the first processor's nominal clock in MHz from the cpufreq files
/// under <root>/sys, else from <root>/proc/cpuinfo, else 0.
int nominalMhzFromTree(const QString& root);

/// Returns the installed memory in KiB: the online memory blocks under
/// <root>/sys/devices/system/memory, else MemTotal of <root>/proc/meminfo, else 0.
quint64 installedMemoryKibFromTree(const QString& root);

/// Returns the processor speed text "%1 GHz" with two decimals and a full stop.
QString speedText(int mhz);

/// Returns the memory text "%1 GB (Usable %2 GB)" with two decimals; an
/// installed count of 0 (unknown) shows the usable figure in its place.
QString memoryText(quint64 installedKib, quint64 usableBytes);

/// Returns the date of a compiler date text such as "Mar  5 2024"; invalid
/// when the text does not parse.
QDate parseBuildDate(const QString& text);

/// Returns the long-format date of a compiler date text in the locale, or an
/// empty text when it does not parse.
QString buildDateText(const QString& text, const QLocale& locale);

} // namespace platform
