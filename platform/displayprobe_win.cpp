#include "platform/displayprobe.h"

namespace platform {

bool canOpenX11Display(const QByteArray&)
{
    // Windows always has its desktop.
    return true;
}

QString defaultToolkitPlatform()
{
    return QStringLiteral("windows");
}

} // namespace platform
