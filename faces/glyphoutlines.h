#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QTransform>
#include <QVector>

class QFont;
class QPainter;

/// Large glyphs drawn from outlines kept between frames. The toolkit draws glyphs larger than 64 pixels as
/// their outlines, filled, and reads and hints each outline from the font file anew every time; a clock
/// draws the same few digits every second, so their outlines are read once and kept.
namespace glyphoutlines {

/// Returns true when glyphs of the font are drawn from kept outlines on a painter with this transformation:
/// glyphs larger than 64 pixels on the device, as the toolkit draws them.
bool drawnAsOutlines(const QRawFont& font, const QTransform& transform);

/// Fills the glyphs at their pen positions with the painter's pen, antialiased as the toolkit draws text
/// (text antialiasing on, unless the font asks for none); returns false, having drawn nothing, when a
/// glyph with ink has no outline (a bitmap or colour glyph), which only the toolkit can draw.
bool draw(QPainter* painter, const QRawFont& font, const QVector<quint32>& glyphs, const QVector<QPointF>& positions,
          const QFont& requested);

} // namespace glyphoutlines
