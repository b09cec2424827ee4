#include "platform/windowsystem.h"

namespace platform {

// Window systems other than Wayland need nothing done before the application
// object goes.
void settleWindowSystem()
{
}

} // namespace platform
