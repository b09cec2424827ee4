#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;

/// Fitting one line of text into its place: text whose glyphs fit (to the pixel) is left exactly as
/// QPainter::drawText(place, flags, text) draws it; other text is drawn smaller and moved, just
/// enough for its glyphs to lie inside the place with a small margin.
namespace textfit {

/// How to draw one line: hand drawText the font, the rectangle and the flags it was fitted with.
struct Line
{
    QFont font;
    QRectF rect;
    /// The bounding box of the glyphs as drawn so, italic overhang included; null for empty text.
    QRectF ink;
    /// True when the font or the rectangle differ from what was asked for.
    bool changed = false;
};

/// Returns the bounding box of the glyphs that drawText(rect, flags, text) draws with the font on the device.
QRectF inkOf(const QFont& font, const QPaintDevice* device, const QRectF& rect, int flags, const QString& text);

/// Returns how to draw the text so that its glyphs stay inside place; a place too small for any text
/// leaves the line as asked.
Line fit(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text);

} // namespace textfit
