#include "platform/displayprobe.h"

namespace platform {

bool canOpenX11Display(const QByteArray&)
{
    // Built without X11: the toolkit reports its own platform's failures.
    return true;
}

QString defaultToolkitPlatform()
{
    return QString();
}

} // namespace platform
