#pragma once

#include "support/recordingdevice.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <functional>

class QPainter;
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

/// A piece of drawing, to be painted on more than one device.
using Painting = std::function<void(QPainter*)>;

/// Prepares the painter as the clock widget hands it to a face: brush none, FontText.
void prepareFacePainter(QPainter* painter);

/// Draws the face on the device as the clock widget does: brush none, FontText, the whole device.
void recordFace(QtVisual& face, RecordingDevice& device);

/// Draws the face on the device as the clock widget does, in the given rectangle.
void recordFace(QtVisual& face, RecordingDevice& device, const QRectF& rect);

/// Records the painting on the device with a fresh painter.
void record(RecordingDevice& device, const Painting& painting);

/// Paints the painting with a fresh painter on a black RGB32 image, so that the raster engine takes its geometry.
QImage paintOnImage(const QSize& size, const Painting& painting);

/// Adds the columns size (QSize) and rect (QRectF) and the degenerate frames every face must draw in.
void addTinyFrameRows();

/// Returns the Mode number the face table gives the face's kind.
int modeOf(const QtVisual& face);

/// Renders one frame of the face's kind through the clock widget's composer, on an RGB32 image.
QImage renderFrame(QtVisual& face, const QSize& size = QSize(1920, 1080));

/// Returns the colour of one pixel of an image.
QColor pixelAt(const QImage& image, int x, int y);

/// Returns true when each channel of the pixel lies within the tolerance of the colour's.
bool closeTo(QRgb pixel, const QColor& color, int tolerance);

} // namespace testsupport
