#include "platform/hostwindow.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <memory>

// The host window belongs to another program and may be gone, or never have
// existed, at any moment. Every request about it goes over a private
// connection with a private error handler and is answered before the handler
// is removed, so a bad id neither ends the program through Xlib's default
// handler nor shows up in the toolkit's log.

namespace platform {

namespace {

// Resource ids have their top three bits clear; anything else names nothing.
constexpr quintptr kResourceIdMask = 0x1fffffff;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

Display* g_trappedDisplay = nullptr;
int g_trappedError = Success;

int trapError(Display* display, XErrorEvent* event)
{
    if (display == g_trappedDisplay && g_trappedError == Success)
        g_trappedError = event->error_code;
    return 0;
}

// Runs the requests and waits for the server to answer them; returns false
// when any of them failed.
template<typename Requests>
bool trapped(Display* display, Requests requests)
{
    g_trappedDisplay = display;
    g_trappedError = Success;
    XErrorHandler previous = XSetErrorHandler(trapError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    g_trappedDisplay = nullptr;
    return g_trappedError == Success;
}

// The private connection, opened on first use and only on X11: under any
// other window system (Wayland, offscreen) there is no host.
Display* connection()
{
    static std::unique_ptr<Display, DisplayCloser> display;
    static bool opened = false;
    if (!opened) {
        opened = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            display.reset(XOpenDisplay(nullptr));
    }
    return display.get();
}

bool isRoot(Display* display, Window window)
{
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        if (RootWindow(display, screen) == window)
            return true;
    }
    return false;
}

// Reads the host's attributes; false when the id names no window that can
// hold the preview (nothing, a non-window resource, or the root window).
bool hostAttributes(Display* display, HostWindow host, XWindowAttributes* attributes)
{
    if (!display || host == 0 || (host & ~kResourceIdMask) != 0 || isRoot(display, Window(host)))
        return false;
    Status status = 0;
    const bool answered = trapped(display, [&] { status = XGetWindowAttributes(display, Window(host), attributes); });
    return answered && status != 0;
}

// The server destroys the embedded window together with its host. The
// toolkit's requests about it until the preview closes (unmap, destroy)
// then fail, as expected; their errors are dropped here rather than logged.
// So are those about a graphics context that the toolkit asked for on the
// window once it was gone: the server never made it, and the error names
// the context, not the window.
class EmbeddedWindowErrors : public QAbstractNativeEventFilter
{
public:
    void watch(WId window)
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher && dispatcher != m_dispatcher) {
            dispatcher->installNativeEventFilter(this);
            m_dispatcher = dispatcher;
        }
        m_windows.insert(window);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        if ((error->response_type & 0x7f) != 0)
            return false;
        if ((error->error_code == BadWindow || error->error_code == BadDrawable)
            && m_windows.contains(WId(error->resource_id))) {
            m_windowGone = true;
            return true;
        }
        return error->error_code == BadGC && m_windowGone;
    }

private:
    QPointer<QAbstractEventDispatcher> m_dispatcher;
    QSet<WId> m_windows;
    bool m_windowGone = false;
};

EmbeddedWindowErrors& embeddedWindowErrors()
{
    static EmbeddedWindowErrors filter;
    return filter;
}

} // namespace

bool reparentIntoHost(WId child, HostWindow host)
{
    Display* display = connection();
    XWindowAttributes attributes;
    if (!hostAttributes(display, host, &attributes))
        return false;
    // The toolkit creates the child on its own connection; make sure the
    // server has it before this connection names it.
    QGuiApplication::sync();
    if (!trapped(display, [&] { XReparentWindow(display, Window(child), Window(host), 0, 0); }))
        return false;
    ignoreEmbeddedWindowErrors(child);
    return true;
}

void ignoreEmbeddedWindowErrors(WId child)
{
    embeddedWindowErrors().watch(child);
}

QSize hostClientSize(HostWindow host)
{
    XWindowAttributes attributes;
    if (!hostAttributes(connection(), host, &attributes))
        return QSize();
    return QSize(attributes.width, attributes.height);
}

bool hostWindowExists(HostWindow host)
{
    XWindowAttributes attributes;
    return hostAttributes(connection(), host, &attributes);
}

} // namespace platform
