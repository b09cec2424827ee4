#include "platform/systemfacts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <climits>
#include <cmath>

namespace platform {

namespace {

// Keys that name the processor, in order of preference: x86 and newer ARM
// kernels, older ARM, MIPS, PowerPC, RISC-V, then the ARM board's SoC.
const char* const kNameKeys[] = {"model name", "Processor", "cpu model", "cpu", "uarch", "Hardware"};

// cpufreq files of the first processor, in kHz, in order of preference.
const char* const kFrequencyFiles[] = {"sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                                       "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"};

const char* const kMemoryDir = "sys/devices/system/memory";
const char* const kCpuinfo = "proc/cpuinfo";
const char* const kMeminfo = "proc/meminfo";

constexpr int kBytesPerKib = 1024;
constexpr int kKhzPerMhz = 1000;

QString readText(const QString& root, const QString& relative)
{
    // /proc and /sys files report size 0, so read to the end rather than by size.
    QFile file(QDir(root).filePath(relative));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

quint64 readUnsigned(const QString& root, const QString& relative, int base)
{
    bool ok = false;
    const quint64 value = readText(root, relative).trimmed().toULongLong(&ok, base);
    return ok ? value : 0;
}

// The months of a compiler date, built once on first use.
const QStringList& monthAbbreviations()
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return months;
}

int monthNumber(const QString& name)
{
    const QStringList& months = monthAbbreviations();
    for (int i = 0; i < months.size(); ++i) {
        if (months.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace

QString cpuinfoValue(const QString& cpuinfo, const QString& key)
{
    const QStringList lines = cpuinfo.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && line.leftRef(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

QString processorNameFromCpuinfo(const QString& cpuinfo)
{
    for (const char* key : kNameKeys) {
        const QString value = cpuinfoValue(cpuinfo, QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

int mhzFromCpuinfo(const QString& cpuinfo)
{
    bool ok = false;
    const double mhz = cpuinfoValue(cpuinfo, QStringLiteral("cpu MHz")).toDouble(&ok);
    return ok && mhz > 0 && mhz < INT_MAX ? qRound(mhz) : 0;
}

quint64 memTotalKibFromMeminfo(const QString& meminfo)
{
    // "MemTotal:       24683544 kB"; the kernel's kB are KiB.
    static const QRegularExpression pattern(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB\\s*$"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(meminfo);
    return match.hasMatch() ? match.captured(1).toULongLong() : 0;
}

QString processorNameFromTree(const QString& root)
{
    return processorNameFromCpuinfo(readText(root, QLatin1String(kCpuinfo)));
}

int nominalMhzFromTree(const QString& root)
{
    for (const char* file : kFrequencyFiles) {
        const quint64 khz = readUnsigned(root, QLatin1String(file), 10);
        if (khz > 0 && khz / kKhzPerMhz < INT_MAX)
            return static_cast<int>((khz + kKhzPerMhz / 2) / kKhzPerMhz);
    }
    return mhzFromCpuinfo(readText(root, QLatin1String(kCpuinfo)));
}

quint64 installedMemoryKibFromTree(const QString& root)
{
    const QDir memory(QDir(root).filePath(QLatin1String(kMemoryDir)));
    const quint64 blockBytes = readUnsigned(memory.path(), QStringLiteral("block_size_bytes"), 16);
    if (blockBytes > 0) {
        static const QRegularExpression blockName(QStringLiteral("^memory\\d+$"));
        quint64 online = 0;
        const QStringList blocks = memory.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& block : blocks) {
            if (blockName.match(block).hasMatch()
                && readText(memory.filePath(block), QStringLiteral("state")).trimmed() == QLatin1String("online"))
                ++online;
        }
        if (online > 0)
            return blockBytes / kBytesPerKib * online;
    }
    return memTotalKibFromMeminfo(readText(root, QLatin1String(kMeminfo)));
}

QString speedText(int mhz)
{
    // A plain %1 formats with a full stop whatever the user's locale.
    return QStringLiteral("%1 GHz").arg(mhz * 0.001, 0, 'f', 2, QLatin1Char(' ')).trimmed();
}

QString memoryText(quint64 installedKib, quint64 usableBytes)
{
    // Conversion from the unsigned type keeps counts with the top bit set positive.
    const double usable = std::ldexp(static_cast<double>(usableBytes), -30);
    const double installed = installedKib > 0 ? std::ldexp(static_cast<double>(installedKib), -20) : usable;
    return QStringLiteral("%1 GB (Usable %2 GB)")
        .arg(installed, 0, 'f', 2, QLatin1Char(' '))
        .arg(usable, 0, 'f', 2, QLatin1Char(' '));
}

QDate parseBuildDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 3)
        return QDate();
    // A part that is not a number reads as 0, which no valid date has.
    const int day = parts.at(1).toInt(nullptr, 10);
    const int year = parts.at(2).toInt(nullptr, 10);
    return QDate(year, monthNumber(parts.at(0)), day);
}

QString buildDateText(const QString& text, const QLocale& locale)
{
    const QDate date = parseBuildDate(text);
    return date.isValid() ? locale.toString(date, QLocale::LongFormat) : QString();
}

} // namespace platform
