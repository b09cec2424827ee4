/*
 * Checks the effective user first, so stat runs only for the superuser.
 */
#include "platform/fileowner.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool superuserOnOthersFile(const QString& path)
{
    if (::geteuid() != 0)
        return false;
    struct stat status;
    // A failed stat, as for a missing file, gives false.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return status.st_uid != 0;
}

} // namespace platform
