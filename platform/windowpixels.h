#pragma once

#include <QImage>
#include <QPoint>

#include <memory>

class QWindow;

namespace platform {

/// Sends pixels straight to a native window, for a window the toolkit keeps no copy of: each image goes to the
/// window system as it is put, without a round trip, and the window system keeps what it shows.
class WindowPixels
{
public:
    virtual ~WindowPixels() = default;

    /// Returns a sender for the window's native pixels, or null where the window system or the window's pixel
    /// format takes pixels only through the toolkit.
    static std::unique_ptr<WindowPixels> forWindow(QWindow* window);

    /// Returns the format of the images put() takes.
    virtual QImage::Format format() const = 0;

    /// Copies the image to the window's device pixels with its top-left corner at the point.
    virtual void put(const QImage& image, const QPoint& at) = 0;

    /// Sends what was put to the window system.
    virtual void flush() = 0;
};

} // namespace platform
