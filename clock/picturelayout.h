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

/// Returns the picture scaled for Fit: the largest size with its aspect ratio inside rect, unsmoothed.
QImage fitScaled(const QImage& picture, const QRectF& rect);

/// Returns where Fit places a picture already scaled to the given size: centred in rect.
QRectF fitTarget(const QSize& scaledSize, const QRectF& rect);

/// Draws a picture made by fitScaled centred in rect.
void drawFit(QPainter* painter, const QImage& scaled, const QRectF& rect);

/// Draws the picture stretched over rect, each direction on its own.
void drawFull(QPainter* painter, const QImage& picture, const QRectF& rect);

/// Fills rect with the picture repeated at its own size from the painter's origin.
void drawMosaic(QPainter* painter, const QImage& picture, const QRectF& rect);

} // namespace picturelayout
