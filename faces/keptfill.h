#pragma once

class QPainter;
class QPainterPath;

/// Shapes filled from pixels kept between frames. A gauge's slice or ring shows one of a few dozen shapes
/// again and again, and the toolkit fills its whole outline each time, however little of it is drawn; the
/// pixels of the fill are kept once and laid over what is below them as the fill would, and the outline is
/// stroked over them by the toolkit, as it strokes it over its own fill.
namespace keptfill {

/// Draws path with the painter's pen and solid brush, giving the pixels QPainter::drawPath gives; the fill
/// from kept pixels when the painter draws into an image of 32-bit pixels moved by whole pixels only.
void drawPath(QPainter* painter, const QPainterPath& path);

} // namespace keptfill
