#pragma once

#include <QRect>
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

/// The part of a picture that a layout shows, and the size it is needed at.
struct Portion
{
    QRect region; // in picture pixels, from its top-left corner
    QSize size;   // what the region is decoded to

    friend bool operator==(const Portion& a, const Portion& b) { return a.region == b.region && a.size == b.size; }
    friend bool operator!=(const Portion& a, const Portion& b) { return !(a == b); }
};

/// Returns what a layout needs of a picture of the given size to fill rect, so that no more pixels are decoded
/// than it shows: Fit the whole picture at no more than its fitted size, Full the whole picture at no more than
/// rect's size in each direction, Mosaic unscaled the top-left part that one frame's tiles show.
Portion portionShown(Layout layout, const QSize& pictureSize, const QRectF& rect);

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
