#pragma once

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

/// Shaded discs drawn from pixels kept between frames. An abacus draws the same beads, each a disc filled
/// with a gradient and rimmed by a thin pen, again and again, and the toolkit works out the gradient pixel
/// by pixel and the rim piece by piece every time; a bead's pixels are kept once and laid over what is below
/// them.
namespace keptbead {

/// Draws the ellipse inside rect filled with the brush and stroked with the pen, antialiased, as
/// QPainter::drawEllipse draws it. Where the painter draws into an image of 32-bit pixels moved by whole
/// pixels only, the pen is solid or none and the brush a solid colour or a plain linear or radial gradient,
/// the bead is drawn alone and its pixels laid, from kept pixels once it comes round again (at once where the
/// painter clips, as a partial frame does): such a bead looks the same every time it is drawn, in whole or in
/// part, and differs from drawEllipse's by two shades at most at its edge. Otherwise drawEllipse draws it.
/// Leaves the painter's pen and brush set as drawEllipse needs them.
void drawBead(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPen& pen);

} // namespace keptbead
