/*
 * Makes shared memory as an anonymous file that the caller must close.
 */
#include "platform/sharedmemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

int makeSharedMemoryFile(std::size_t length)
{
    const int fd = memfd_create("vespera-frame", MFD_CLOEXEC);
    // A new memfd has length 0, so it is sized before use.
    if (fd >= 0 && ftruncate(fd, off_t(length)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace platform
