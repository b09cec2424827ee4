#include "platform/monitorwatch.h"

#include "platform/xcbtoolkit_x11.h"

#include <QAbstractNativeEventFilter>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstdlib>

// The toolkit makes its screens from RandR outputs (or, without RandR, from
// Xinerama heads). It misses an output whose connection and mode change in
// one step, it knows nothing of RandR 1.5 monitors (xrandr --setmonitor, one
// output split in two or two outputs joined), and with Xinerama beside RandR
// it sees the first head only. The X server's own monitor list has them all.

namespace platform {

namespace {

// A look costs a round trip to the server, two wake-ups of the program and
// one of the server: twice a second that was most of what an idle clock
// cost, and every five seconds most of what a clock of minutes costs. Every
// change comes as an event (outputs on and off, new modes, monitors split and
// joined, a new primary); the look on a timer is a backstop only.
constexpr int kPollMs = 60 * 1000;

// The milliseconds to the look after the one now: a millisecond into a minute of the wall clock, when the
// clock wakes anyway. A look at a moment of its own woke the program once more, with nothing in its caches,
// and cost as much as a second's frame.
int msecsToNextLook()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return int(kPollMs - (now % kPollMs + kPollMs) % kPollMs + 1);
}

using xcb::Reply;
using xcb::toolkitConnection;

xcb_window_t rootOf(const QScreen* screen)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* root = native ? native->nativeResourceForScreen("rootwindow", const_cast<QScreen*>(screen)) : nullptr;
    return xcb_window_t(reinterpret_cast<quintptr>(root));
}

bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

using Monitor = MonitorWatch::Monitor;

// The active RandR 1.5 monitors of the root window, in root coordinates.
QVector<Monitor> randrMonitors(xcb_connection_t* connection, xcb_window_t root)
{
    QVector<Monitor> monitors;
    if (!hasExtension(connection, &xcb_randr_id))
        return monitors;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
        return monitors;
    Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply)
        return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        if (it.data->width > 0 && it.data->height > 0)
            monitors.append({QRect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0});
    }
    return monitors;
}

// The Xinerama heads, which span the one X screen a Xinerama server has.
QVector<Monitor> xineramaHeads(xcb_connection_t* connection)
{
    QVector<Monitor> heads;
    if (!hasExtension(connection, &xcb_xinerama_id))
        return heads;
    Reply<xcb_xinerama_is_active_reply_t> active(
        xcb_xinerama_is_active_reply(connection, xcb_xinerama_is_active(connection), nullptr));
    if (!active || !active->state)
        return heads;
    Reply<xcb_xinerama_query_screens_reply_t> reply(
        xcb_xinerama_query_screens_reply(connection, xcb_xinerama_query_screens(connection), nullptr));
    if (!reply)
        return heads;
    for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get()); it.rem;
         xcb_xinerama_screen_info_next(&it)) {
        if (it.data->width > 0 && it.data->height > 0)
            heads.append({QRect(it.data->x_org, it.data->y_org, it.data->width, it.data->height), false});
    }
    return heads;
}

// What the server offers to look at, which does not change while it runs.
struct Sources {
    bool randrMonitors = false;
    bool xinerama = false;
};

Sources sourcesOf(xcb_connection_t* connection)
{
    Sources sources;
    if (hasExtension(connection, &xcb_randr_id)) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
        sources.randrMonitors = version && (version->major_version > 1 || version->minor_version >= 5);
    }
    if (hasExtension(connection, &xcb_xinerama_id)) {
        Reply<xcb_xinerama_is_active_reply_t> active(
            xcb_xinerama_is_active_reply(connection, xcb_xinerama_is_active(connection), nullptr));
        sources.xinerama = active && active->state;
    }
    return sources;
}

// The monitors of every root window and the Xinerama heads, to compare. Every
// request goes out before the first answer is awaited: one round trip a look,
// which a clock that is otherwise asleep makes twice a second.
QVector<Monitor> allMonitors(xcb_connection_t* connection, const Sources& sources)
{
    xcb_xinerama_query_screens_cookie_t headsAsked{};
    if (sources.xinerama)
        headsAsked = xcb_xinerama_query_screens(connection);
    QVector<xcb_randr_get_monitors_cookie_t> monitorsAsked;
    if (sources.randrMonitors) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
            monitorsAsked.append(xcb_randr_get_monitors(connection, it.data->root, 1));
    }
    QVector<Monitor> all;
    if (sources.xinerama) {
        Reply<xcb_xinerama_query_screens_reply_t> reply(
            xcb_xinerama_query_screens_reply(connection, headsAsked, nullptr));
        if (reply) {
            for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get()); it.rem;
                 xcb_xinerama_screen_info_next(&it))
                all.append({QRect(it.data->x_org, it.data->y_org, it.data->width, it.data->height), false});
        }
    }
    for (const xcb_randr_get_monitors_cookie_t& asked : monitorsAsked) {
        Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(connection, asked, nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it))
                all.append({QRect(it.data->x, it.data->y, it.data->width, it.data->height), it.data->primary != 0});
        }
        all.append(Monitor());
    }
    return all;
}

} // namespace

// Follows the monitors on the toolkit's connection. RandR tells it of outputs
// and modes on every root window; a RandR 1.5 monitor that a client adds or
// deletes sends no RandR event, but the server then tells every client that
// watches a root window's structure of a new configuration: on such an event
// the list is looked at, and changes only when it differs.
struct MonitorWatch::Connection : QAbstractNativeEventFilter {
    MonitorWatch* watch = nullptr;
    xcb_connection_t* connection = nullptr;
    Sources sources;
    int randrEvents = -1;
    QVector<xcb_window_t> roots;
    QTimer poll;
    QVector<Monitor> last;

    void look()
    {
        QVector<Monitor> now = allMonitors(connection, sources);
        if (now == last)
            return;
        last = std::move(now);
        emit watch->changed();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (randrEvents < 0 || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        const int code = event->response_type & 0x7f;
        if (code == randrEvents + XCB_RANDR_SCREEN_CHANGE_NOTIFY || code == randrEvents + XCB_RANDR_NOTIFY)
            emit watch->changed();
        else if (code == XCB_CONFIGURE_NOTIFY
                 && roots.contains(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window))
            look();
        return false;
    }
};

namespace {

// Adds the structure of every root window to what the connection hears of,
// keeping what the toolkit asked for.
QVector<xcb_window_t> watchRoots(xcb_connection_t* connection)
{
    QVector<xcb_window_t> roots;
    QVector<xcb_get_window_attributes_cookie_t> asked;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        roots.append(it.data->root);
        asked.append(xcb_get_window_attributes(connection, it.data->root));
    }
    for (int i = 0; i < roots.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection, asked[i], nullptr));
        const uint32_t mask = (reply ? reply->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, roots[i], XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(connection);
    return roots;
}

} // namespace

MonitorWatch::MonitorWatch(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MonitorWatch"));
    xcb_connection_t* connection = toolkitConnection();
    if (!connection || !hasExtension(connection, &xcb_randr_id))
        return;
    m_connection = std::make_unique<Connection>();
    m_connection->watch = this;
    m_connection->connection = connection;
    m_connection->sources = sourcesOf(connection);
    m_connection->randrEvents = xcb_get_extension_data(connection, &xcb_randr_id)->first_event;
    m_connection->roots = watchRoots(connection);
    QCoreApplication::instance()->installNativeEventFilter(m_connection.get());
    m_connection->last = allMonitors(connection, m_connection->sources);
    m_connection->poll.setSingleShot(true);
    m_connection->poll.setTimerType(Qt::PreciseTimer);
    connect(&m_connection->poll, &QTimer::timeout, this, [this] {
        m_connection->look();
        m_connection->poll.start(msecsToNextLook());
    });
    m_connection->poll.start(msecsToNextLook());
}

MonitorWatch::~MonitorWatch()
{
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_connection.get());
}

std::optional<QVector<MonitorWatch::Monitor>> MonitorWatch::monitorsOf(const QScreen* screen) const
{
    xcb_connection_t* connection = toolkitConnection();
    const xcb_window_t root = connection ? rootOf(screen) : 0;
    if (!root)
        return std::nullopt;
    QVector<Monitor> monitors = randrMonitors(connection, root);
    // Xephyr's RandR with Xinerama lists only the first head.
    const QVector<Monitor> heads = xineramaHeads(connection);
    if (heads.size() > monitors.size())
        monitors = heads;
    // With every output off, the toolkit's one screen stands for the display.
    if (monitors.isEmpty())
        return std::nullopt;
    QVector<Monitor> mine;
    // The toolkit's screens on the same X screen, in its order.
    QVector<const QScreen*> siblings;
    for (const QScreen* other : QGuiApplication::screens()) {
        if (rootOf(other) == root)
            siblings.append(other);
    }
    for (const Monitor& monitor : monitors) {
        const QScreen* owner = siblings.value(0);
        for (const QScreen* sibling : siblings) {
            if (sibling->handle()->geometry().contains(monitor.area.center())) {
                owner = sibling;
                break;
            }
        }
        if (owner == screen)
            mine.append({QHighDpi::fromNativePixels(monitor.area, screen), monitor.primary});
    }
    return mine;
}

} // namespace platform
