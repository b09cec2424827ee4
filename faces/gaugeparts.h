#pragma once

#include "clock/qtvisual.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPaintDevice;

/// Finer parts for the faces that draw the six components as gauges, rods and bars, so that a turning
/// second is drawn again where the gauge moved and the digit turned, not over its whole cell. Each helper
/// gives a fixed number of parts, since a frame whose part count changes is drawn whole.
namespace gaugeparts {

/// Glyph places a label or number keeps: more than the longest number and most labels.
constexpr int kTextSlots = 16;

/// What a label's parts are laid out with besides its place and text: the font, the device's resolution and
/// the shadow. Equal only when every one is.
struct TextLayout
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    bool shadow = false;

    /// Returns the layout of text in the font, with or without shadow, on the device (none: the screen's).
    static TextLayout of(const QFont& font, bool shadow, const QPaintDevice* device);

    bool operator==(const TextLayout& other) const
    {
        return dpiX == other.dpiX && dpiY == other.dpiY && shadow == other.shadow && font == other.font;
    }
};

/// Returns the parts of a line drawn with textdrawing::drawLine, one a glyph as lineParts gives them,
/// padded with empty parts to kTextSlots so that a number that gains a digit keeps its part count.
QVector<QtVisual::Part> textParts(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags,
                                  const QString& text, bool shadow);

/// Returns four parts for a disc or ring inside square filled clockwise from 12 o'clock by span degrees,
/// its arcs made by sectorarc: a quarter of the square each, showing how much of its quarter is filled.
QVector<QtVisual::Part> quarterParts(const QRectF& square, double span);

/// Returns parts for a disc or ring between innerRadius and the circle inside square, filled clockwise from
/// 12 o'clock by span degrees, its arcs made by sectorarc: for each sector and each of rings rings of equal
/// width between the two circles, the box around that piece, showing how much of its sector is filled.
/// A sector filled whole looks the same at every span, so a gauge that grows by a sector is drawn again
/// along that sector only, not over the quarter around it.
QVector<QtVisual::Part> sectorParts(const QRectF& square, double innerRadius, int rings, double span);

/// Returns bands side by side across extent whose pixels depend only on the interval [filledLeft,
/// filledRight] of it that is filled and on look, which names everything else that shapes them: each
/// band shows the interval as it reaches into the band and the pixel beside it on either side.
QVector<QtVisual::Part> bandParts(const QRectF& extent, int bands, double filledLeft, double filledRight,
                                  const QString& look);

} // namespace gaugeparts
