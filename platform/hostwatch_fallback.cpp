#include "platform/hostwatch.h"

// Window systems without another program's windows to draw in: the handle
// never names a host.

namespace platform {

struct HostWatch::Connection {
};

HostWatch::HostWatch(HostWindow host, QObject* parent)
    : QObject(parent)
    , m_window(host)
{
    setObjectName(QStringLiteral("HostWatch"));
}

HostWatch::~HostWatch() = default;

bool HostWatch::embed(WId)
{
    return false;
}

void HostWatch::poll()
{
}

} // namespace platform
