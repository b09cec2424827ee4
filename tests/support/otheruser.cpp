/*
 * Lets a test started as root run a program as the user nobody: unprivilegedUser finds the ids, a
 * UserProcess given them takes them on in the child before the program runs, and
 * reachableTemporaryBase finds a folder such a user can get into.
 */
#include "support/otheruser.h"

#include <QDir>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

void UserProcess::setupChildProcess()
{
    if (uid == 0)
        return;
    // The groups go first, since after setuid the child no longer has the right to change them. A
    // step that fails ends the child with 127 rather than running the program as root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        ::_exit(127);
}

UnprivilegedUser unprivilegedUser()
{
    UnprivilegedUser user;
    if (::geteuid() != 0) {
        user.uid = ::geteuid();
        user.gid = ::getegid();
        return user;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        user.failure = QStringLiteral("running as root, and there is no user nobody to run as");
        return user;
    }
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    return user;
}

bool everyoneCanEnter(const QString& path)
{
    for (QDir dir(path);;) {
        if (!QFileInfo(dir.absolutePath()).permission(QFile::ExeOther))
            return false;
        if (dir.isRoot())
            return true;
        dir.cdUp();
    }
}

QString reachableTemporaryBase()
{
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")}) {
        if (everyoneCanEnter(base))
            return base;
    }
    return QString();
}

} // namespace testsupport
