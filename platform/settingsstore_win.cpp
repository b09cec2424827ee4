/*
 * Keeps user settings in the registry through QSettings, with registryPath as the key; the second
 * argument goes unused.
 */
#include "platform/settingsstore.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString& registryPath, const QString&)
{
    return std::make_unique<QSettings>(registryPath, QSettings::NativeFormat);
}

SaveOutcome saveUserSettings(const QString& registryPath, const QString&, const std::function<void(QSettings&)>& write)
{
    SaveOutcome outcome;
    outcome.file = registryPath;
    QSettings store(registryPath, QSettings::NativeFormat);
    write(store);
    // QSettings holds writes back, so status() can tell of a refused one only after sync().
    store.sync();
    if (store.status() != QSettings::NoError)
        outcome.reason = QStringLiteral("the registry refused the values");
    return outcome;
}

} // namespace platform
