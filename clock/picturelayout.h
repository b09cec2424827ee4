#pragma once

#include <QRectF>
#include <QSize>

class QImage;
class QPainter;

/// The three ways the background lays out the user's picture.
namespace picturelayout {

enum Layout {
    Fit = 0,    // scaled to fit, aspect ratio kept, centred between bars
    Full = 1,   // stretched over the whole rectangle
    Mosaic = 2, // tiled unscaled from the painter's origin
};

/// Returns the layout an ImageMode setting stands for; any value but Fit and Full is Mosaic.
Layout fromImageMode(int imageMode);

/// Returns where Fit places a picture already scaled to the given size: centred in rect.
QRectF fitTarget(const QSize& scaledSize, const QRectF& rect);

/// Draws the picture into rect by the layout over whatever the painter's device holds.
void draw(QPainter* painter, const QImage& picture, Layout layout, const QRectF& rect);

} // namespace picturelayout
