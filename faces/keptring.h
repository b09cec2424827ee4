#pragma once

#include <QPen>
#include <QRectF>

class QPainter;

/// Circles stroked from pixels kept between frames. A gauge's outline is the same circle every second, but
/// stroking it makes the toolkit build and fill its whole outline again, however little of it is drawn;
/// the pixels the stroke gives are kept once and laid over what is below them as the stroke would.
namespace keptring {

/// Strokes the circle inside square with the pen and no brush, antialiased, giving the pixels
/// QPainter::drawEllipse gives; from kept pixels when the painter draws into an image of 32-bit pixels
/// moved by whole pixels only, otherwise with drawEllipse itself. Leaves the painter's pen and brush set
/// as drawEllipse needs them.
void drawCircle(QPainter* painter, const QRectF& square, const QPen& pen);

} // namespace keptring
