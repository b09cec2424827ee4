#include "platform/residentmemory.h"

// Nothing to give back here: the system keeps what the program touched until it needs the memory.

namespace platform {

bool releaseStartupMemory()
{
    return false;
}

} // namespace platform
