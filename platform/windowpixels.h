#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>

class QWindow;

namespace platform {

/// Sends pixels straight to a native window, for a window the toolkit keeps no copy of: the pixels go to the
/// window system as they are sent, without a round trip, and the window system keeps what it shows.
class WindowPixels
{
public:
    virtual ~WindowPixels() = default;

    /// Returns a sender for the window's native pixels, or null where the window system or the window's pixel
    /// format takes pixels only through the toolkit.
    static std::unique_ptr<WindowPixels> forWindow(QWindow* window);

    /// Returns an image to draw the pixels to send of the area (in the window's device pixels) into; it may lie in
    /// memory that the window system reads itself, and its pixels outside the parts sent may be ones the window
    /// shows. Draw only the parts into it and hand it to send(), without copying it.
    virtual QImage canvas(const QRect& area) = 0;

    /// Sends the parts of the canvas (in its own pixels) to the window, with the canvas's top-left corner at the
    /// origin among the window's device pixels; the canvas is done with after.
    virtual void send(const QImage& canvas, const QRegion& parts, const QPoint& origin) = 0;
};

} // namespace platform
