#pragma once

#include <cstddef>

namespace platform {

/// Returns the descriptor of a new file of shared memory of the given length in bytes, for a window system to
/// map beside the program, or -1; it is closed on exec.
int makeSharedMemoryFile(std::size_t length);

} // namespace platform
