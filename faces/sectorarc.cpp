#include "faces/sectorarc.h"

#include <QPainterPath>
#include <QRectF>
#include <QtMath>

#include <cmath>

namespace sectorarc {

namespace {

constexpr double kTurn = 360.0;
// Nearer a boundary than this share of a sector is on it.
constexpr double kSnap = 1e-9;

// A point of the ellipse around centre with half-axes rx and ry, at degrees from 3 o'clock
// counter-clockwise, and the direction it moves in as the angle grows by one radian.
struct ArcPoint
{
    QPointF at;
    QPointF along;
};

ArcPoint arcPoint(const QPointF& centre, double rx, double ry, double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {QPointF(centre.x() + rx * c, centre.y() - ry * s), QPointF(-rx * s, -ry * c)};
}

// The curve from one angle to the other, which stays within a ten-millionth of the radius of the ellipse
// over a sector.
void curveTo(QPainterPath& path, const QPointF& centre, double rx, double ry, double from, double to)
{
    const ArcPoint start = arcPoint(centre, rx, ry, from);
    const ArcPoint end = arcPoint(centre, rx, ry, to);
    const double reach = 4.0 / 3.0 * std::tan(qDegreesToRadians(to - from) / 4.0);
    path.cubicTo(start.at + reach * start.along, end.at - reach * end.along, end.at);
}

} // namespace

double snapped(double degrees)
{
    const double sectors = degrees / kSectorDegrees;
    const double nearest = std::round(sectors);
    return std::abs(sectors - nearest) < kSnap ? nearest * kSectorDegrees : degrees;
}

void arcTo(QPainterPath& path, const QRectF& rect, double startAngle, double sweepLength)
{
    // Left out where the toolkit leaves an arc out, and where an angle is not a number.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()) || !std::isfinite(startAngle) || !std::isfinite(sweepLength)
        || rect.isNull())
        return;
    const QPointF centre = rect.center();
    const double rx = 0.5 * rect.width();
    const double ry = 0.5 * rect.height();
    // Whole turns moved off the start keep the sector boundaries where they are.
    const double from = snapped(std::fmod(startAngle, kTurn));
    const double to = snapped(from + qBound(-kTurn, sweepLength, kTurn));
    path.lineTo(arcPoint(centre, rx, ry, from).at);
    double angle = from;
    while (angle < to) {
        const double next = qMin(to, (std::floor(angle / kSectorDegrees) + 1) * kSectorDegrees);
        curveTo(path, centre, rx, ry, angle, next);
        angle = next;
    }
    while (angle > to) {
        const double next = qMax(to, (std::ceil(angle / kSectorDegrees) - 1) * kSectorDegrees);
        curveTo(path, centre, rx, ry, angle, next);
        angle = next;
    }
}

QPainterPath pie(const QRectF& rect, int startAngle, int spanAngle)
{
    // As QPainter::drawPie takes its angles: the start within a turn, the rectangle normalised.
    constexpr int kSixteenths = 16;
    constexpr int kTurnSixteenths = 360 * kSixteenths;
    int start = startAngle;
    if (start > kTurnSixteenths) {
        start %= kTurnSixteenths;
    } else if (start < 0) {
        start %= kTurnSixteenths;
        if (start < 0)
            start += kTurnSixteenths;
    }
    const QRectF square = rect.normalized();
    QPainterPath path;
    path.moveTo(square.center());
    arcTo(path, square, start / double(kSixteenths), spanAngle / double(kSixteenths));
    path.closeSubpath();
    return path;
}

} // namespace sectorarc
