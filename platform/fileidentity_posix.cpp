/*
 * Fills the identity from a single stat call, so its fields describe one moment; an empty path or
 * a failed call leaves them all at their defaults.
 */
#include "platform/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

// macOS keeps the nanosecond times under other member names.
#if defined(__APPLE__)
#define VESPERA_ST_MTIM st_mtimespec
#define VESPERA_ST_CTIM st_ctimespec
#else
#define VESPERA_ST_MTIM st_mtim
#define VESPERA_ST_CTIM st_ctim
#endif

namespace platform {

namespace {
qint64 nanoseconds(const struct timespec& time)
{
    // Widened before multiplying, so a 32-bit time_t cannot overflow: 2 s and 5 ns give
    // 2000000005.
    return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_nsec);
}
} // namespace

FileIdentity fileIdentity(const QString& path)
{
    FileIdentity identity;
    if (path.isEmpty())
        return identity;
    struct stat status;
    // stat, unlike lstat, follows symbolic links, so a dangling link counts as missing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.regularFile = S_ISREG(status.st_mode);
    identity.size = qint64(status.st_size);
    identity.modifiedNs = nanoseconds(status.VESPERA_ST_MTIM);
    identity.changedNs = nanoseconds(status.VESPERA_ST_CTIM);
    identity.fileId = quint64(status.st_ino);
    identity.volume = quint64(status.st_dev);
    return identity;
}

} // namespace platform
