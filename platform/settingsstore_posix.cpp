#include "platform/settingsstore.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString&, const QString& applicationName)
{
    // An organisation name without an application name puts the keys
    // directly into <config dir>/<name>.conf.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, applicationName);
}

} // namespace platform
