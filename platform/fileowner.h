#pragma once

#include <QString>

namespace platform {

/// Returns whether this process runs with the superuser's rights while the
/// file or folder at the path belongs to another user: writing it then would
/// leave that user a file they may no longer change.
bool superuserOnOthersFile(const QString& path);

} // namespace platform
