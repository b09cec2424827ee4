#include "platform/windowsystem.h"

#include "platform/waylandtoolkit_linux.h"

// Why a Wayland run settles before the application object goes:
//
// The toolkit reads the Wayland connection on a thread of its own. The main
// thread prepares each read for it (wl_display_prepare_read) and wakes it;
// the thread then polls and reads. When the application object is destroyed,
// the toolkit stops that thread, and a thread that is stopped after such a
// wake-up but before it has run quits without reading or cancelling the read
// prepared for it. libwayland then waits for a reader that is gone: the
// toolkit's second reader thread (frame callbacks) blocks for ever in
// wl_display_read_events as soon as the compositor sends anything, and the
// application's destructor waits for that thread in QThread::wait. Both
// clocks stay on screen, frozen, until SIGKILL.
//
// The main thread's last read preparation happens in the event loop, before
// exec() returns. One round trip to the compositor afterwards cannot finish
// until every read prepared before it has been read, so once it returns no
// prepared read is left over for the destructor to strand.

namespace platform {

namespace {

// Bounds the wait for a compositor that does not answer; a live one answers
// within milliseconds.
constexpr int kSettleTimeoutMs = 500;

} // namespace

bool outputLossHidesWindows()
{
    // An X server keeps each window where it is; only the Wayland plug-in's
    // windows live on a compositor's workspaces.
    return wayland::toolkitDisplay() != nullptr;
}

void settleWindowSystem()
{
    wl_display* display = wayland::toolkitDisplay();
    if (!display)
        return;
    wl_event_queue* queue = wl_display_create_queue(display);
    // The answer goes to a queue of this function's own, so the toolkit's
    // events stay where they are for its own dispatch.
    wayland::roundTrip(display, queue, kSettleTimeoutMs);
    wl_event_queue_destroy(queue);
}

} // namespace platform
