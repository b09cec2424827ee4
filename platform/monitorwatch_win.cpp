#include "platform/monitorwatch.h"

// The toolkit's screens are the window system's monitors: nothing to add.

namespace platform {

struct MonitorWatch::Connection {
};

MonitorWatch::MonitorWatch(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MonitorWatch"));
}

MonitorWatch::~MonitorWatch() = default;

QVector<QRect> MonitorWatch::monitorsOf(const QScreen*) const
{
    return {};
}

} // namespace platform
