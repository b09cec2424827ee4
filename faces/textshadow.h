#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

/// The soft shadow that keeps text readable over any picture: a halo around the glyphs of one line,
/// worked out on a coarse grid over the line's box only, so that it costs little per frame.
namespace textshadow {

/// Returns black or white, whichever contrasts more with the text colour; an invalid colour draws black.
QColor contrasting(const QColor& text);

/// Returns how far the halo of text in the font may reach beyond the glyphs' box on the device, in pixels.
qreal reach(const QFont& font, const QPaintDevice* device);

/// Draws the halo of the glyphs that drawText(rect, flags, text) draws with the font; ink is their box.
void draw(QPainter* painter, const QFont& font, const QRectF& rect, int flags, const QString& text, const QRectF& ink,
          const QColor& colour);

} // namespace textshadow
