#include "platform/hostwindow.h"

#include <windows.h>

namespace platform {

namespace {

// Window handles carry 32 significant bits; a 64-bit process widens the
// number from the command line by sign extension, as LongToHandle does.
HWND toHandle(HostWindow host)
{
    return reinterpret_cast<HWND>(static_cast<qintptr>(static_cast<qint32>(static_cast<quint32>(host))));
}

bool isHost(HostWindow host)
{
    return host != 0 && IsWindow(toHandle(host));
}

} // namespace

bool reparentIntoHost(WId child, HostWindow host)
{
    // SetParent with no window would turn the preview into a desktop window.
    if (!isHost(host))
        return false;
    SetLastError(ERROR_SUCCESS);
    const HWND previous = SetParent(reinterpret_cast<HWND>(child), toHandle(host));
    return previous != nullptr || GetLastError() == ERROR_SUCCESS;
}

QSize hostClientSize(HostWindow host)
{
    RECT rect;
    if (!isHost(host) || !GetClientRect(toHandle(host), &rect))
        return QSize();
    return QSize(rect.right, rect.bottom);
}

bool hostWindowExists(HostWindow host)
{
    return isHost(host);
}

void ignoreEmbeddedWindowErrors(WId)
{
    // Nothing is logged about a window that is gone.
}

} // namespace platform
