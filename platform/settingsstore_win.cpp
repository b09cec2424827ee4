#include "platform/settingsstore.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString& registryPath, const QString&, StoreAccess)
{
    return std::make_unique<QSettings>(registryPath, QSettings::NativeFormat);
}

} // namespace platform
