#pragma once

#include <QPointF>

class QPainterPath;
class QRectF;

/// Arcs built from one curve per sector of six degrees. The toolkit bends an arc from one curve per quarter,
/// and the curve of a quarter filled in part changes its shape with the span, moving its pixels all along
/// the quarter; here a sector that an arc covers whole is the same curve at every span, so a gauge that grows
/// by a sector keeps the pixels of the sectors it had and only the sector that filled is drawn again.
namespace sectorarc {

/// Degrees in a sector. Sectors are counted from 3 o'clock, so 12 o'clock and every quarter begin one, and a
/// second of a minute's gauge is one sector.
constexpr double kSectorDegrees = 6.0;

/// Returns degrees, or the sector boundary when degrees lies within a billionth of a sector of it: 360 × 7
/// / 60 computes to a hair beyond 42, and an arc that ends there ends where one of 42 degrees ends.
double snapped(double degrees);

/// Returns the point sector boundary k (k sectors counter-clockwise from 3 o'clock) marks on a circle of radius
/// 1 around the origin, y downwards, as the arcs place it.
QPointF boundaryPoint(int k);

/// Appends what QPainterPath::arcTo appends: a line to the start of the arc of the ellipse inside rect from
/// startAngle by sweepLength degrees (counted from 3 o'clock, counter-clockwise for a positive sweep, at most
/// one turn either way), then the arc, one curve from each sector boundary it crosses to the next.
void arcTo(QPainterPath& path, const QRectF& rect, double startAngle, double sweepLength);

/// Returns the path QPainter::drawPie draws, with the arc made by arcTo: from the centre of rect out to the
/// start, along the arc and back; the angles in sixteenths of a degree, as drawPie takes them.
QPainterPath pie(const QRectF& rect, int startAngle, int spanAngle);

} // namespace sectorarc
