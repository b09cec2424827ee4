#include "platform/wallclockwatch.h"

// No word of the clock being set here: a clock looks at the time every second.

namespace platform {

struct WallClockWatch::Watch {
};

WallClockWatch::WallClockWatch(QObject* parent, const QString&)
    : QObject(parent)
{
    setObjectName(QStringLiteral("WallClockWatch"));
}

WallClockWatch::~WallClockWatch() = default;

bool WallClockWatch::hearsChanges() const
{
    return false;
}

QString WallClockWatch::defaultZoneFile()
{
    return QString();
}

} // namespace platform
