#include "faces/sectorarc.h"

#include <QPainterPath>
#include <QRectF>
#include <QtMath>

#include <cmath>
#include <vector>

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

// The cosine and sine of an angle; those of the sector boundaries worked out once, as a gauge's arcs ask for
// them every frame.
struct Direction
{
    double c = 0;
    double s = 0;
};

Direction directionOf(double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    return {std::cos(radians), std::sin(radians)};
}

// Boundaries two turns either way: an arc may start anywhere within a turn and sweep one more.
constexpr int kBoundaries = int(2 * kTurn / kSectorDegrees);

Direction directionAt(double degrees)
{
    static const std::vector<Direction> boundaries = [] {
        std::vector<Direction> result;
        for (int k = -kBoundaries; k <= kBoundaries; ++k)
            result.push_back(directionOf(k * kSectorDegrees));
        return result;
    }();
    const double sectors = degrees / kSectorDegrees;
    if (sectors == std::floor(sectors) && std::abs(sectors) <= kBoundaries)
        return boundaries[size_t(int(sectors) + kBoundaries)];
    return directionOf(degrees);
}

ArcPoint arcPoint(const QPointF& centre, double rx, double ry, double degrees)
{
    const Direction direction = directionAt(degrees);
    return {QPointF(centre.x() + rx * direction.c, centre.y() - ry * direction.s),
            QPointF(-rx * direction.s, -ry * direction.c)};
}

// How far a curve's control points lie along the arc's direction at either end, for a curve over the angle.
double reachOver(double degrees)
{
    static const double wholeSector = 4.0 / 3.0 * std::tan(qDegreesToRadians(kSectorDegrees) / 4.0);
    if (degrees == kSectorDegrees)
        return wholeSector;
    if (degrees == -kSectorDegrees)
        return -wholeSector;
    return 4.0 / 3.0 * std::tan(qDegreesToRadians(degrees) / 4.0);
}

// The curve from one angle to the other, which stays within a ten-millionth of the radius of the ellipse
// over a sector.
void curveTo(QPainterPath& path, const QPointF& centre, double rx, double ry, double from, double to)
{
    const ArcPoint start = arcPoint(centre, rx, ry, from);
    const ArcPoint end = arcPoint(centre, rx, ry, to);
    const double reach = reachOver(to - from);
    path.cubicTo(start.at + reach * start.along, end.at - reach * end.along, end.at);
}

} // namespace

QPointF boundaryPoint(int k)
{
    const Direction direction = directionAt(k * kSectorDegrees);
    return QPointF(direction.c, -direction.s);
}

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
    // The centre, the line out, three elements a curve for a turn of sectors, and the line back.
    path.reserve(3 + 3 * (kBoundaries / 2 + 1));
    path.moveTo(square.center());
    arcTo(path, square, start / double(kSixteenths), spanAngle / double(kSixteenths));
    path.closeSubpath();
    return path;
}

} // namespace sectorarc
