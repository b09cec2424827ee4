#include "platform/hostwatch.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

// The watch speaks to the X server over an xcb connection of its own. Unlike
// Xlib, xcb reports a broken connection as a state instead of ending the
// process, so a server that goes away mid-run is noticed here and the run
// can end in order.

namespace platform {

namespace {

// A server that shuts down destroys the windows before it drops the
// connections, so a host window destroyed is believed only once the server
// still answers a little later.
constexpr int kGoneConfirmMs = 200;

// Resource ids have their top three bits clear; anything else names nothing.
constexpr quintptr kResourceIdMask = 0x1fffffff;

// Replies and errors come from malloc and go back with free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

bool isRoot(xcb_connection_t* connection, xcb_window_t window)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == window)
            return true;
    }
    return false;
}

bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return !error && !xcb_connection_has_error(connection);
}

} // namespace

struct HostWatch::Connection {
    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }

    xcb_connection_t* xcb = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
};

HostWatch::HostWatch(HostWindow host, QObject* parent)
    : QObject(parent)
    , m_window(host)
{
    setObjectName(QStringLiteral("HostWatch"));
    // Under any other window system (Wayland, offscreen) there is no host.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || host == 0 || (host & ~kResourceIdMask) != 0)
        return;
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb_connect(nullptr, nullptr);
    xcb_connection_t* xcb = connection->xcb;
    if (xcb_connection_has_error(xcb))
        return;
    const auto window = xcb_window_t(host);
    if (isRoot(xcb, window)) {
        m_host = Host::Root;
        return;
    }
    // Structure events first, then the size: a change in between still
    // arrives as an event. The request fails for anything but a window.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (!succeeded(xcb, xcb_change_window_attributes_checked(xcb, window, XCB_CW_EVENT_MASK, &events)))
        return;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr));
    if (!geometry)
        return;
    m_size = QSize(geometry->width, geometry->height);
    m_host = Host::Window;
    connection->notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(xcb), QSocketNotifier::Read);
    connect(connection->notifier.get(), &QSocketNotifier::activated, this, &HostWatch::poll);
    m_connection = std::move(connection);
    // Events that came in while the answers above were awaited are queued
    // already and would not wake the notifier.
    QMetaObject::invokeMethod(this, &HostWatch::poll, Qt::QueuedConnection);
}

HostWatch::~HostWatch() = default;

bool HostWatch::embed(WId child)
{
    if (m_host != Host::Window || !m_connection)
        return false;
    // The toolkit creates the child on its own connection; make sure the
    // server has it before this connection names it.
    QGuiApplication::sync();
    xcb_connection_t* xcb = m_connection->xcb;
    if (!succeeded(xcb, xcb_reparent_window_checked(xcb, xcb_window_t(child), xcb_window_t(m_window), 0, 0)))
        return false;
    ignoreEmbeddedWindowErrors(child);
    QMetaObject::invokeMethod(this, &HostWatch::poll, Qt::QueuedConnection);
    return true;
}

void HostWatch::poll()
{
    if (!m_connection)
        return;
    xcb_connection_t* xcb = m_connection->xcb;
    const auto window = xcb_window_t(m_window);
    bool destroyed = false;
    QSize size = m_size;
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(xcb)}) {
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            if (configure->window == window)
                size = QSize(configure->width, configure->height);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == window)
                destroyed = true;
            break;
        default:
            break;
        }
    }
    const bool lost = xcb_connection_has_error(xcb) != 0;
    if (destroyed || lost) {
        // Nothing more to follow; the notifier goes once this call is over.
        m_connection->notifier->setEnabled(false);
        m_connection->notifier.release()->deleteLater();
        if (destroyed && !lost) {
            QTimer::singleShot(kGoneConfirmMs, this, [this] {
                xcb_connection_t* xcb = m_connection->xcb;
                Reply<xcb_get_input_focus_reply_t> answer(
                    xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
                const bool serverGone = !answer || xcb_connection_has_error(xcb) != 0;
                m_connection.reset();
                if (serverGone)
                    emit connectionLost();
                else
                    emit gone();
            });
            return;
        }
        m_connection.reset();
        emit connectionLost();
        return;
    }
    if (size != m_size) {
        m_size = size;
        emit resized(size);
    }
}

} // namespace platform
