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

std::optional<QVector<MonitorWatch::Monitor>> MonitorWatch::monitorsOf(const QScreen*) const
{
    return std::nullopt;
}

} // namespace platform
