#include "platform/windowsystem.h"

namespace platform {

// The Windows window system needs nothing done before the application object
// goes.
void settleWindowSystem()
{
}

} // namespace platform
