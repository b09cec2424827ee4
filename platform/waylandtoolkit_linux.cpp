#include "platform/waylandtoolkit_linux.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <cerrno>
#include <poll.h>

namespace platform::wayland {

wl_display* toolkitDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

bool readQueueUntil(wl_display* display, wl_event_queue* queue, const std::function<bool()>& done, int timeoutMs)
{
    // Events already read by the toolkit's reader wait on the queue: they come first.
    wl_display_dispatch_queue_pending(display, queue);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        // Another reader may be between its preparation and its read: the events it reads for this queue are
        // dispatched here, and the preparation tried again.
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            wl_display_dispatch_queue_pending(display, queue);
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return done();
        }
        pollfd descriptor = {wl_display_get_fd(display), POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, int(deadline.remainingTime()));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return done();
        }
        if (wl_display_read_events(display) != 0)
            return done();
        wl_display_dispatch_queue_pending(display, queue);
    }
    return done();
}

} // namespace platform::wayland
