#pragma once

namespace platform {

/// Gives back the memory the program touched only to start: its view of the code and read-only data of the
/// files it has mapped, which the running clock reads again from the system's file cache as it needs them, and
/// heap freed since. Returns whether the system allows it; what the program's memory holds does not change.
bool releaseStartupMemory();

} // namespace platform
