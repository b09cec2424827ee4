#include "platform/displayprobe.h"

namespace platform {

bool canOpenX11Display(const QByteArray&)
{
    // Windows always has its desktop.
    return true;
}

} // namespace platform
