#pragma once

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

/// Shaded discs drawn from pixels kept between frames. An abacus draws the same beads, each a disc filled
/// with a gradient and rimmed by a thin pen, again and again, and the toolkit works out the gradient pixel
/// by pixel every time; the pixels the fill lays and those of the rim are kept once and laid over what is
/// below them as the toolkit lays them.
namespace keptbead {

/// Draws the ellipse inside rect filled with the brush and stroked with the pen, antialiased, as
/// QPainter::drawEllipse draws it. Where the painter draws into an image of 32-bit pixels moved by whole
/// pixels only, the pen is solid and the brush a solid colour or a plain linear or radial gradient, the fill
/// is laid as its own pixels drawn alone, and from kept pixels once the bead comes round again; such a bead
/// looks the same every time it is drawn, in whole or in part, and differs from drawEllipse's by at most a
/// shade at its edge. Otherwise drawEllipse draws it. Leaves the painter's pen and brush set as drawEllipse
/// needs them.
void drawBead(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPen& pen);

} // namespace keptbead
