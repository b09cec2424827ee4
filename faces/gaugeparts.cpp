#include "faces/gaugeparts.h"

#include "faces/exacttext.h"
#include "faces/textdrawing.h"

namespace gaugeparts {

namespace {

constexpr double kQuarter = 90.0;
// Antialiased edges shade the pixel beside them.
constexpr double kEdge = 1.0;

} // namespace

QVector<QtVisual::Part> textParts(const QFont& font, const QPaintDevice* device, const QRectF& place, int flags,
                                  const QString& text, bool shadow)
{
    QVector<QtVisual::Part> parts = textdrawing::lineParts(font, device, place, flags, text, shadow);
    while (parts.size() < kTextSlots)
        parts.append({QRectF(), QString()});
    return parts;
}

QVector<QtVisual::Part> quarterParts(const QRectF& square, double span)
{
    const QPointF centre = square.center();
    const double halfWidth = 0.5 * square.width();
    const double halfHeight = 0.5 * square.height();
    // Clockwise from 12 o'clock: upper right, lower right, lower left, upper left.
    const QRectF quarters[4] = {
        QRectF(centre.x(), square.top(), halfWidth, halfHeight),
        QRectF(centre.x(), centre.y(), halfWidth, halfHeight),
        QRectF(square.left(), centre.y(), halfWidth, halfHeight),
        QRectF(square.left(), square.top(), halfWidth, halfHeight),
    };
    QVector<QtVisual::Part> parts;
    for (int q = 0; q < 4; ++q) {
        const double filled = qBound(0.0, span - q * kQuarter, kQuarter);
        parts.append({quarters[q], exactText(filled)});
    }
    return parts;
}

QVector<QtVisual::Part> bandParts(const QRectF& extent, int bands, double filledLeft, double filledRight,
                                  const QString& look)
{
    QVector<QtVisual::Part> parts;
    parts.reserve(bands);
    // Most bands are empty or filled whole: they share one text each.
    const QString empty = look + QLatin1Char('|');
    const QString whole = empty + QLatin1Char('=');
    const double width = extent.width() / bands;
    for (int b = 0; b < bands; ++b) {
        const QRectF band(extent.left() + b * width, extent.top(), width, extent.height());
        const double low = qMax(filledLeft, band.left() - kEdge);
        const double high = qMin(filledRight, band.right() + kEdge);
        if (low >= high)
            parts.append({band, empty});
        else if (low == band.left() - kEdge && high == band.right() + kEdge)
            parts.append({band, whole});
        else
            parts.append({band, empty + exactText({low, high})});
    }
    return parts;
}

} // namespace gaugeparts
