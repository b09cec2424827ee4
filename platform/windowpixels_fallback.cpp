/*
 * Offers no direct way to a window's pixels: forWindow() returns null for every window.
 */
#include "platform/windowpixels.h"

namespace platform {

std::unique_ptr<WindowPixels> WindowPixels::forWindow(QWindow*)
{
    return nullptr;
}

} // namespace platform
