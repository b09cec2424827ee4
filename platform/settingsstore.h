#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace platform {

/// What the store is opened for.
enum class StoreAccess { Read, Write };

/// Opens the per-user settings store named after the application: the
/// registry key on Windows, $XDG_CONFIG_HOME/<name>.conf elsewhere. A file
/// holding values stored as serialized objects, which this program never
/// writes, is read without them; opened to write, it loses them first.
std::unique_ptr<QSettings> openUserSettings(const QString& registryPath, const QString& applicationName,
                                            StoreAccess access);

} // namespace platform
