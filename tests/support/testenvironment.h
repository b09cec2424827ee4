#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

/// Points HOME, XDG_CONFIG_HOME and the runtime directory at a private
/// temporary directory (removed at exit), selects the C locale and, unless
/// DISPLAY is set by startXServer, the offscreen platform. Call before any
/// application object exists.
void isolateEnvironment();

/// Returns a time limit of the test scaled for slow builds: VESPERA_TEST_TIME_SCALE times the given milliseconds
/// (the sanitizer run sets it, as the program's start and exit take several times longer there).
int scaledMs(int ms);

/// Returns the private home directory made by isolateEnvironment().
QString homeDirectory();

/// Returns the private configuration directory ($XDG_CONFIG_HOME).
QString configDirectory();

/// Returns the settings file of this test program's own name in the private configuration directory.
QString settingsStorePath();

/// Replaces that settings file with the given text; true when it was written.
bool writeSettingsStore(const QByteArray& text);

/// Starts a private Xvfb with one screen of the given size at 96 DPI, points
/// DISPLAY at it and selects the xcb platform; the server ends at exit.
/// Returns the display name (":N").
QString startXServer(const QString& screen = QStringLiteral("1920x1080x24"));

} // namespace testsupport
