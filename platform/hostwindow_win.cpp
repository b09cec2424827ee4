#include "platform/hostwindow.h"

#include <QGuiApplication>
#include <QWindow>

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
    // The toolkit is told of the new parent, so that it makes the window a
    // child (placed and clipped in the host's client area, not a pop-up at
    // its screen position) and keeps drawing it there.
    QWindow* window = nullptr;
    for (QWindow* candidate : QGuiApplication::allWindows()) {
        if (candidate->handle() && candidate->winId() == child)
            window = candidate;
    }
    QWindow* hostWindow = window ? QWindow::fromWinId(WId(toHandle(host))) : nullptr;
    if (!hostWindow)
        return false;
    window->setParent(hostWindow);
    return GetParent(reinterpret_cast<HWND>(child)) == toHandle(host);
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
