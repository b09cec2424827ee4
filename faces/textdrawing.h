#pragma once

#include "clock/qtvisual.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>

class QFont;
class QPaintDevice;
class QPainter;

namespace textdrawing {

/// Sets the text pen and text antialiasing, as every text face does first.
void prepare(QPainter* painter, const QColor& color);

/// Draws the text centred both ways in rect, as drawLine does.
void drawCentred(QPainter* painter, const QRectF& rect, const QString& text, bool shadow);

/// Draws one line of text with the painter's pen and font as drawText(place, flags, text) does when its
/// glyphs fit inside place, otherwise smaller and moved just enough to fit with a small margin; with
/// shadow, a soft halo in black or white, whichever contrasts with the pen, goes under the glyphs.
void drawLine(QPainter* painter, const QRectF& place, int flags, const QString& text, bool shadow);

/// Returns where drawLine(painter, place, flags, text, shadow) draws with the font on the device: the glyphs'
/// box, with shadow grown by the halo's reach; null for empty text.
QRectF lineArea(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags, const QString& text,
                bool shadow);

/// Returns the parts of what drawLine(painter, place, flags, text, shadow) draws with the font on the device:
/// one a glyph, so that a line whose last digit turns is drawn again there only; the whole line as one
/// part where a glyph's look depends on the others (a shadow, a line under or through the text).
QVector<QtVisual::Part> lineParts(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags,
                                  const QString& text, bool shadow);

} // namespace textdrawing
