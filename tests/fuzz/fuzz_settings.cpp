// A settings file, read the way the program reads its own: the toolkit's INI
// parser, then every key's value through the table of keys.
#include "clock/settings.h"
#include "clock/settingstable.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

QString storePath()
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir directory;
    return directory.filePath(QStringLiteral("vespera.conf"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = storePath();
    static const Settings defaults = Settings::defaults();
    if (FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Settings loaded = defaults;
    {
        const QSettings store(path, QSettings::IniFormat);
        settingstable::load(store, defaults, loaded);
    }
    // What is loaded is in use as it stands: nothing that saving or the
    // dialog would refuse, no pattern too long to format every frame, no font
    // size out of its range.
    if (settingstable::sanitized(loaded, defaults) != loaded)
        __builtin_trap();
    if (loaded.timeFormat.size() > settingstable::kMaxPatternLength
        || loaded.dateFormat.size() > settingstable::kMaxPatternLength)
        __builtin_trap();
    const int fontSize = loaded.fontText.pointSize() > 0 ? loaded.fontText.pointSize() : loaded.fontText.pixelSize();
    if (fontSize < settingstable::kMinFontSize || fontSize > settingstable::kMaxFontSize)
        __builtin_trap();
    // The stored form of every value reads back as the same value.
    Settings reread = defaults;
    for (const settingstable::Key& key : settingstable::keys())
        key.decode(key.encode(loaded), defaults, reread);
    if (reread != loaded)
        __builtin_trap();
    return 0;
}
