#include "platform/settingsstore.h"

#include "clock/settingsfile.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

namespace platform {

namespace {

// A copy of the settings file without its stored objects, kept as long as the
// store that reads it.
struct CleanCopy
{
    explicit CleanCopy(const QByteArray& text)
    {
        if (file.open()) {
            file.write(text);
            file.flush();
        }
    }
    QTemporaryFile file;
};

class CopiedSettings : private CleanCopy, public QSettings
{
public:
    explicit CopiedSettings(const QByteArray& text)
        : CleanCopy(text)
        , QSettings(file.fileName(), QSettings::IniFormat)
    {
    }
};

std::unique_ptr<QSettings> openNative(const QString& applicationName)
{
    // An organisation name without an application name puts the keys
    // directly into <config dir>/<name>.conf.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, applicationName);
}

} // namespace

std::unique_ptr<QSettings> openUserSettings(const QString&, const QString& applicationName, StoreAccess access)
{
    // Opening reads the file but decodes no value yet.
    auto store = openNative(applicationName);
    QFile file(store->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return store;
    const QByteArray text = file.readAll();
    int dropped = 0;
    const QByteArray clean = settingsfile::withoutStoredObjects(text, &dropped);
    if (dropped == 0)
        return store;
    if (access == StoreAccess::Read)
        return std::make_unique<CopiedSettings>(clean);
    // Saving decodes every value in the file before it writes it again.
    store.reset();
    QSaveFile rewrite(file.fileName());
    if (rewrite.open(QIODevice::WriteOnly) && rewrite.write(clean) == clean.size())
        rewrite.commit();
    return openNative(applicationName);
}

} // namespace platform
