#include "platform/waylandtoolkit_linux.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <cerrno>
#include <poll.h>

namespace platform::wayland {

namespace {

void onDone(void* data, wl_callback*, uint32_t)
{
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener kDoneListener = {onDone};

} // namespace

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

bool roundTrip(wl_display* display, wl_event_queue* queue, int timeoutMs)
{
    // A wrapper puts the callback on the queue from its creation, before the toolkit's reader can see its answer.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_callback* callback = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    bool done = false;
    wl_callback_add_listener(callback, &kDoneListener, &done);
    readQueueUntil(display, queue, [&done] { return done; }, timeoutMs);
    wl_callback_destroy(callback);
    return done;
}

} // namespace platform::wayland
