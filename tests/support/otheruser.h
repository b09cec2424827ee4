#pragma once

#include <QProcess>
#include <QString>

#include <sys/types.h>

namespace testsupport {

/// A process that runs its program as another user; with uid 0 it runs as the test does.
class UserProcess : public QProcess
{
public:
    uid_t uid = 0;
    gid_t gid = 0;

protected:
    void setupChildProcess() override;
};

/// The user a test runs a program as where root would not do (root ignores file permissions, sway refuses it):
/// nobody when the test runs as root, else the test's own user.
struct UnprivilegedUser
{
    uid_t uid = 0;
    gid_t gid = 0;
    QString failure; // why there is none: running as root without a user nobody
};

/// Returns that user.
UnprivilegedUser unprivilegedUser();

/// Returns whether every user may pass through the folder and all above it.
bool everyoneCanEnter(const QString& path);

/// Returns a temporary folder that every user may enter (the usual one may be closed to others), or an empty text.
QString reachableTemporaryBase();

} // namespace testsupport
