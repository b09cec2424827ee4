#include "platform/fileowner.h"

namespace platform {

// Windows keeps no file owner that a write by an administrator would change
// for the user's own programs; the question does not arise.
bool superuserOnOthersFile(const QString&)
{
    return false;
}

} // namespace platform
