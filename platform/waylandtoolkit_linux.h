#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>

class QWindow;

namespace platform {
class WindowPixels;
}

// What the Wayland services share: the toolkit's own connection to the compositor, and reading it for a
// queue of one's own.
namespace platform::wayland {

/// Returns the toolkit's connection to the Wayland compositor, or null when the run uses another window system.
wl_display* toolkitDisplay();

/// Reads the connection and dispatches the queue until done() holds or timeoutMs pass, alongside the toolkit's
/// own reader; returns whether done() holds.
bool readQueueUntil(wl_display* display, wl_event_queue* queue, const std::function<bool()>& done, int timeoutMs);

/// Asks the compositor for an answer on the queue and waits for it, or timeoutMs: it comes after the answers to
/// every request sent before; returns whether it came.
bool roundTrip(wl_display* display, wl_event_queue* queue, int timeoutMs);

/// Returns a sender for the pixels of a window on the toolkit's Wayland connection, or null.
std::unique_ptr<WindowPixels> windowPixels(QWindow* window);

} // namespace platform::wayland
