#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

/// Pixels of one solid-coloured drawing, kept between frames and laid over what is below them exactly as the
/// drawing itself lays them. A clock draws the same outlines and numbers again and again; the toolkit fills
/// each one from its whole outline every time, however little of it shows.
namespace keptpixels {

/// What one drawing gave: for each pixel, how much of it the drawing covers, and the colour that lays.
struct Pixels;

/// Draws the drawing in the given colour on a painter; it must fill with that one solid colour only.
using Paint = std::function<void(QPainter*, const QColor&)>;

/// Gives the columns [from, to) of a box row that the drawing can touch, one stretch or two, and returns
/// how many; the pixels outside them are not looked at.
using Columns = std::function<int(int row, int from[2], int to[2])>;

/// Returns true, with the move in whole device pixels, when kept pixels laid on this painter look exactly
/// as its own drawing: it draws into an image of 32-bit pixels, over what is there, moved by whole pixels.
bool laysExactly(QPainter* painter, QPoint* move);

/// Draws paint into an empty image over box (the painter's coordinates) with the render hints and keeps
/// what it covers; returns nothing when the drawing's pixels cannot be told apart from their coverage.
std::shared_ptr<const Pixels> keep(const QRect& box, const QColor& colour, QPainter::RenderHints hints,
                                   const Paint& paint, const Columns& columns = Columns());

/// Lays the kept pixels on the painter, moved by move, inside its clip only.
void lay(QPainter* painter, const Pixels& pixels, const QPoint& move);

/// Returns how many bytes the kept pixels take.
qint64 bytesOf(const Pixels& pixels);

} // namespace keptpixels
