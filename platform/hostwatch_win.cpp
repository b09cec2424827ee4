#include "platform/hostwatch.h"

#include <QTimer>

#include <windows.h>

// Windows sends no notice of another program's window changing to a window
// of this one that is not its child yet, so the watch asks about the host
// at the clock's frame rate.

namespace platform {

namespace {

constexpr int kPollIntervalMs = 40;

// Window handles carry 32 significant bits; see hostwindow_win.cpp.
HWND toHandle(HostWindow host)
{
    return reinterpret_cast<HWND>(static_cast<qintptr>(static_cast<qint32>(static_cast<quint32>(host))));
}

QSize clientSize(HWND window)
{
    RECT rect;
    if (!GetClientRect(window, &rect))
        return QSize();
    return QSize(rect.right, rect.bottom);
}

} // namespace

struct HostWatch::Connection {
    QTimer timer;
};

HostWatch::HostWatch(HostWindow host, QObject* parent)
    : QObject(parent)
    , m_window(host)
{
    setObjectName(QStringLiteral("HostWatch"));
    const HWND window = toHandle(host);
    if (host == 0 || !IsWindow(window))
        return;
    if (window == GetDesktopWindow()) {
        m_host = Host::Root;
        return;
    }
    m_host = Host::Window;
    m_size = clientSize(window);
    m_connection = std::make_unique<Connection>();
    connect(&m_connection->timer, &QTimer::timeout, this, &HostWatch::poll);
    m_connection->timer.start(kPollIntervalMs);
}

HostWatch::~HostWatch() = default;

bool HostWatch::embed(WId child)
{
    if (m_host != Host::Window)
        return false;
    SetLastError(ERROR_SUCCESS);
    const HWND previous = SetParent(reinterpret_cast<HWND>(child), toHandle(m_window));
    return previous != nullptr || GetLastError() == ERROR_SUCCESS;
}

void HostWatch::poll()
{
    if (!m_connection)
        return;
    const HWND window = toHandle(m_window);
    if (!IsWindow(window)) {
        m_connection->timer.stop();
        emit gone();
        return;
    }
    const QSize size = clientSize(window);
    if (size.isValid() && size != m_size) {
        m_size = size;
        emit resized(size);
    }
}

} // namespace platform
