#include "platform/displayprobe.h"

#include <xcb/xcb.h>

namespace platform {

bool canOpenX11Display(const QByteArray& name)
{
    // xcb, not Xlib: a failed connection is a state to read, never an exit.
    xcb_connection_t* connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

QString defaultToolkitPlatform()
{
    return QStringLiteral("xcb");
}

} // namespace platform
