#pragma once

#include <QSize>
#include <QtGlobal>
#include <qwindowdefs.h>

namespace platform {

/// A window of the screen-saver host that the preview lives in: a window handle on Windows, a window id on X11.
using HostWindow = quintptr;

/// Makes the native window a child of the host window at the host's top-left corner; returns false, leaving the window alone, when the host names no usable window.
bool reparentIntoHost(WId child, HostWindow host);

/// Returns the size of the host window's client area, or an invalid size when the host names no usable window.
QSize hostClientSize(HostWindow host);

/// Returns whether the host window still exists.
bool hostWindowExists(HostWindow host);

/// Keeps the window system's complaints about an embedded window out of the log: once its host is gone, the server has destroyed it with the host, and the toolkit's last requests about it fail.
void ignoreEmbeddedWindowErrors(WId child);

} // namespace platform
