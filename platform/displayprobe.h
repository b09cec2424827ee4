#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Returns whether a connection to the X server of the display name (empty for $DISPLAY) can be opened now; true where X11 is not the window system.
bool canOpenX11Display(const QByteArray& name);

/// Returns the toolkit platform used when none is requested: "xcb" where X11 is the window system, "windows" on Windows, empty where the program does not know it.
QString defaultToolkitPlatform();

} // namespace platform
