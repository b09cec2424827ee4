#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace platform {

/// Opens the per-user settings store named after the application: the
/// registry key on Windows, $XDG_CONFIG_HOME/<name>.conf elsewhere.
std::unique_ptr<QSettings> openUserSettings(const QString& registryPath, const QString& applicationName);

} // namespace platform
