#include "platform/windowsystem.h"

namespace platform {

// Window systems other than Wayland need nothing done before the application
// object goes.
void settleWindowSystem()
{
}

// Window systems other than Wayland keep each window where it is when a
// monitor goes.
bool outputLossHidesWindows()
{
    return false;
}

} // namespace platform
