#pragma once

#include <QImage>
#include <QRect>
#include <QVector>

namespace platform {
class WindowPixels;
}

namespace testsupport {

/// Sends a window the whole of it and then canvas after canvas through its pixel sender, without waiting between
/// them, and returns what the window should show after: each canvas goes as its left half and its bottom-right
/// quarter, with a different pixel everywhere and in every canvas, so that a part sent from the wrong place
/// shows. Only the parts are drawn into the canvases.
QImage sendCanvases(platform::WindowPixels& pixels, const QSize& windowSize, const QVector<QRect>& places);

} // namespace testsupport
