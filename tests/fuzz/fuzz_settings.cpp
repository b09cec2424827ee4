// A settings file, read the way the program reads its own: the user's store
// opened as the program opens it (values stored as serialized objects left
// out), the toolkit's INI parser, then every key's value through the table of
// keys; then saved and read back. The program reads it with a GUI application
// in place, which some stored objects need; so does this target, on the
// offscreen platform.
#include "clock/settings.h"
#include "clock/settingstable.h"
#include "platform/settingsstore.h"
#include "support/plainvalue.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>

namespace {

const QString kName = QStringLiteral("vespera");

// A private directory for the store: in memory where /dev/shm takes one, since
// every save syncs the file to disk, and in the temporary directory otherwise.
QTemporaryDir* storeDirectory()
{
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/fuzz_settings-XXXXXX"));
    if (inMemory.isValid())
        return &inMemory;
    static QTemporaryDir onDisk;
    if (!onDisk.isValid())
        std::abort();
    return &onDisk;
}

QString storePath()
{
    QTemporaryDir* directory = storeDirectory();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(directory->path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return directory->filePath(kName + QStringLiteral(".conf"));
}

Settings loadStore(const Settings& defaults, bool checkPlain)
{
    Settings loaded = defaults;
    const auto store = platform::openUserSettings(QString(), kName);
    settingstable::load(*store, defaults, loaded);
    // Nothing the program reads decodes to an object: every section, every key.
    if (checkPlain) {
        for (const QString& key : store->allKeys()) {
            if (!testsupport::isPlainValue(store->value(key)))
                __builtin_trap();
        }
    }
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = storePath();
    static const Settings defaults = Settings::defaults();
    static qint64 stamp = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        file.flush();
        // The toolkit keeps a file it has read while its size and time stay
        // the same: each input gets a time of its own, set after the last write.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++stamp), QFileDevice::FileModificationTime);
    }
    const Settings loaded = loadStore(defaults, true);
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
    // Saved into the file and read from it again, the settings are the same.
    const platform::SaveOutcome saved = platform::saveUserSettings(
        QString(), kName, [&loaded](QSettings& store) { settingstable::save(loaded, store); });
    if (!saved.saved())
        std::abort();
    if (loadStore(defaults, false) != loaded)
        __builtin_trap();
    return 0;
}
