// A fake /proc and /sys: the input, cut at NUL bytes, fills the files the
// readers look at, in the order of kFiles; then each reader runs on the tree.
#include "platform/systemfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const char* const kFiles[] = {"proc/cpuinfo",
                              "proc/meminfo",
                              "sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                              "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
                              "sys/devices/system/memory/block_size_bytes",
                              "sys/devices/system/memory/memory0/state",
                              "sys/devices/system/memory/memory1/state",
                              "sys/devices/system/memory/memoryx/state"};

std::unique_ptr<QTemporaryDir> g_root;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where the system offers it: the files are rewritten at every input.
    const QString shared = QStringLiteral("/dev/shm");
    g_root = QFileInfo(shared).isWritable()
        ? std::make_unique<QTemporaryDir>(shared + QStringLiteral("/vespera-fuzz-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    const QDir root(g_root->path());
    for (const char* file : kFiles)
        root.mkpath(QFileInfo(root.filePath(QLatin1String(file))).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)).split('\0');
    const QDir root(g_root->path());
    for (int i = 0; i < int(sizeof kFiles / sizeof *kFiles); ++i) {
        const QString path = root.filePath(QLatin1String(kFiles[i]));
        if (i < parts.size()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(parts.at(i));
        } else {
            QFile::remove(path);
        }
    }
    platform::processorNameFromTree(root.path());
    if (platform::nominalMhzFromTree(root.path()) < 0)
        __builtin_trap();
    platform::installedMemoryKibFromTree(root.path());
    return 0;
}
