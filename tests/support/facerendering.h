#pragma once

#include "support/recordingdevice.h"

#include <QColor>
#include <QImage>
#include <QSize>

class QtVisual;

namespace testsupport {

/// Distinct colours for probing frames: each role can be told apart in a pixel.
namespace probe {
const QColor background(0, 0, 0);
const QColor value1(255, 0, 0);
const QColor value2(0, 0, 255);
const QColor text(0, 255, 0);
} // namespace probe

/// Stores the probe colours, a plain background and a 20-pixel DejaVu Sans as FontText.
void setProbeSettings();

/// Draws the face on the device as the clock widget does: brush none, FontText, the whole device.
void recordFace(QtVisual& face, RecordingDevice& device);

/// Renders one frame as the clock widget does: the background, then the face, on an RGB32 image.
QImage renderFrame(QtVisual& face, const QSize& size = QSize(1920, 1080));

/// Returns the colour of one pixel of an image.
QColor pixelAt(const QImage& image, int x, int y);

} // namespace testsupport
