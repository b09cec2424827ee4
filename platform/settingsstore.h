#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace platform {

/// How a save ended: where it went and, when it did not get there, why.
struct SaveOutcome
{
    QString file;   // the settings file (the registry key on Windows)
    QString reason; // empty when the values were written

    /// Returns whether the values were written.
    bool saved() const { return reason.isEmpty(); }
};

/// Opens the per-user settings store named after the application: the
/// registry key on Windows, $XDG_CONFIG_HOME/<name>.conf elsewhere
/// ($HOME/.config/<name>.conf when XDG_CONFIG_HOME is unset or relative;
/// an empty store when HOME is unset or relative as well), to read. A file
/// holding values stored as serialized objects, which this program never
/// writes, is read without them.
std::unique_ptr<QSettings> openUserSettings(const QString& registryPath, const QString& applicationName);

/// Saves into the same store: write sets the values on the store it is
/// handed, whose whole text then replaces the file in one step, or the
/// earlier file stays as it was and the outcome says why. Stored objects are
/// dropped; a rewritten file keeps its permissions.
SaveOutcome saveUserSettings(const QString& registryPath, const QString& applicationName,
                             const std::function<void(QSettings&)>& write);

} // namespace platform
