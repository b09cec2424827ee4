#include "platform/windowsystem.h"

namespace platform {

// The Windows window system needs nothing done before the application object
// goes.
void settleWindowSystem()
{
}

// Windows keeps each window where it is when a monitor goes.
bool outputLossHidesWindows()
{
    return false;
}

} // namespace platform
