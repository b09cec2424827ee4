#pragma once

#include <QByteArray>

namespace platform {

/// Returns whether a connection to the X server of the display name (empty for $DISPLAY) can be opened now; true where X11 is not the window system.
bool canOpenX11Display(const QByteArray& name);

} // namespace platform
