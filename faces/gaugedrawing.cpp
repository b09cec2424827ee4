#include "faces/gaugedrawing.h"

#include "faces/exacttext.h"
#include "faces/gaugeparts.h"
#include "faces/keptring.h"
#include "faces/textdrawing.h"

#include <algorithm>
#include <iterator>

#include <QPainter>

namespace gaugedrawing {

namespace {
constexpr double kCentreFactor = 0.5;
constexpr double kDiameterFactor = 0.8;
constexpr double kOutlinePenWidth = 1.5;
constexpr int kTextAlignment = Qt::AlignHCenter | Qt::AlignVCenter; // 0x84
} // namespace

QRectF Gauge::square(double side) const
{
    const double half = kCentreFactor * side;
    return QRectF(centre.x() - half, centre.y() - half, side, side);
}

Gauge gaugeOf(const QRectF& cell)
{
    Gauge gauge;
    gauge.centre = QPointF(cell.x() + kCentreFactor * cell.width(), cell.y() + kCentreFactor * cell.height());
    // A 200 by 100 cell gives a diameter of 80, leaving 10 above and below the circle.
    gauge.diameter = kDiameterFactor * qMin(cell.width(), cell.height());
    return gauge;
}

void drawOutline(QPainter* painter, const Gauge& gauge, const QColor& colour)
{
    QPen pen(colour);
    pen.setWidthF(kOutlinePenWidth);
    // The same circle every second: its pixels are kept.
    keptring::drawCircle(painter, gauge.square(gauge.diameter), pen);
}

void drawNumber(QPainter* painter, const QRectF& cell, double value, const QColor& colour, bool shadow)
{
    painter->setPen(colour);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Plain digits, not localised.
    textdrawing::drawLine(painter, cell, kTextAlignment, QString::number(value, 'f', 0), shadow);
}

QVector<QtVisual::Part> gaugeParts(const QRectF& cell, double value, double span, const Settings& settings,
                                   const QPaintDevice* device, int rings, double inset, double innerFactor)
{
    const Gauge gauge = gaugeOf(cell);
    // The inset comes off the diameter, so the radius loses half: diameter 80, inset 4 and
    // innerFactor 0.5 fill from radius 20 to 38.
    const QVector<QtVisual::Part> fill = rings > 0
        ? gaugeparts::sectorParts(gauge.square(gauge.diameter - inset), kCentreFactor * innerFactor * gauge.diameter,
                                  rings, span)
        : gaugeparts::quarterParts(gauge.square(gauge.diameter), span);
    // Alignment and number format must match drawNumber's, or the glyph boxes would miss the drawn
    // digits.
    return fill
        + gaugeparts::textParts(settings.fontText, device, cell, kTextAlignment, QString::number(value, 'f', 0),
                                settings.textShadow);
}

QVector<QtVisual::Part> KeptGaugeParts::partsOf(int index, const QRectF& cell, double value, double span,
                                                const Settings& settings, const QPaintDevice* device, int rings,
                                                double inset, double innerFactor)
{
    // Room for a minute's seconds, an hour's minutes, a year's months or a month's days.
    constexpr int kValuesKept = 64;
    if (index >= m_kept.size())
        m_kept.resize(index + 1);
    Kept& kept = m_kept[index];
    const double shape[6] = {cell.x(), cell.y(), cell.width(), cell.height(), inset, innerFactor};
    const gaugeparts::TextLayout layout = gaugeparts::TextLayout::of(settings.fontText, settings.textShadow, device);
    const bool sameShape = std::equal(std::begin(shape), std::end(shape), std::begin(kept.shape),
                                      [](double a, double b) { return exactBits(a) == exactBits(b); })
        && kept.rings == rings && kept.layout == layout;
    if (!sameShape) {
        std::copy(std::begin(shape), std::end(shape), std::begin(kept.shape));
        kept.rings = rings;
        kept.layout = layout;
        kept.shown.clear();
    }
    const QPair<quint64, quint64> key(exactBits(value), exactBits(span));
    const auto found = kept.shown.constFind(key);
    if (found != kept.shown.constEnd())
        return *found;
    if (kept.shown.size() >= kValuesKept)
        kept.shown.clear();
    const QVector<QtVisual::Part> parts = gaugeParts(cell, value, span, settings, device, rings, inset, innerFactor);
    kept.shown.insert(key, parts);
    return parts;
}

} // namespace gaugedrawing
