#include "platform/hostwindow.h"

// Window systems without a way to embed into another program's window: there
// is never a host, so the preview closes at its first check.

namespace platform {

bool reparentIntoHost(WId, HostWindow)
{
    return false;
}

QSize hostClientSize(HostWindow)
{
    return QSize();
}

bool hostWindowExists(HostWindow)
{
    return false;
}

void ignoreEmbeddedWindowErrors(WId)
{
    // No window is ever embedded here.
}

} // namespace platform
