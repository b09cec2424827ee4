#include "faces/qtvisualcircular.h"

#include "faces/clockcomponents.h"
#include "faces/gaugedrawing.h"
#include "faces/keptfill.h"
#include "faces/sectorarc.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kFullCircle = 360.0;  // degrees
constexpr double kTwelveOClock = 90.0; // degrees, counted from 3 o'clock counter-clockwise
constexpr double kOuterInset = 10.0;   // keeps 5 pixels between ring and outline
constexpr double kInnerFactor = 0.7;   // the hole's diameter as a share of the outline's
constexpr double kCentreFactor = 0.5;
// The seconds' ring turns every second: told apart by sector and ring, a turning second draws again the
// sector that filled. The other gauges turn once a minute at most and keep to their quarters, which cost
// less to tell apart every frame.
constexpr int kSecondsRings = 2;
} // namespace

QtVisualCircular::QtVisualCircular(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualCircular"));
}

void QtVisualCircular::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    const QVector<double> values = clockcomponents::shownNumbers(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    for (int k = 0; k < clockcomponents::kCount; ++k) {
        if (!clippedAway(painter, clockcomponents::cellArea(rect, k, settings, painter->device())))
            drawCircular(painter, clockcomponents::gridCell(rect, k), values[k], kFullCircle * fractions[k], settings);
    }
}

void QtVisualCircular::drawCircular(QPainter* painter, const QRectF& cell, double value, double span,
                                    const Settings& settings)
{
    const gaugedrawing::Gauge gauge = gaugedrawing::gaugeOf(cell);
    gaugedrawing::drawOutline(painter, gauge, settings.colorValue1);

    const QColor fill = settings.colorValue2;
    painter->setPen(fill);
    const QRectF outer = gauge.square(gauge.diameter - kOuterInset);
    const double innerSide = kInnerFactor * gauge.diameter;
    const double q = kCentreFactor * innerSide;
    const QRectF inner = gauge.square(innerSide);
    // The top of the hole, moved down by the fraction of a pixel that truncating q drops.
    const QPointF start(inner.left() + q, inner.top() + q - std::trunc(q));

    // Out to 12 o'clock, clockwise along the outer circle, in, and back along the hole; each circle one curve
    // a sector, so that the sectors filled whole look the same at every span.
    QPainterPath ring(start);
    sectorarc::arcTo(ring, outer, kTwelveOClock, -span);
    sectorarc::arcTo(ring, inner, kTwelveOClock - span, span);

    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    // The seconds' rings come round every minute: their fill is kept.
    keptfill::drawPath(painter, ring);
    painter->setBrush(Qt::NoBrush);

    gaugedrawing::drawNumber(painter, cell, value, settings.colorText, settings.textShadow);
}

QString QtVisualCircular::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}

QVector<QtVisual::Part> QtVisualCircular::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QVector<double> values = clockcomponents::shownNumbers(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    QVector<Part> result;
    for (int k = 0; k < clockcomponents::kCount; ++k) {
        const int rings = k == clockcomponents::kSecond ? kSecondsRings : 0;
        result << m_keptGauges.partsOf(k, clockcomponents::gridCell(rect, k), values[k], kFullCircle * fractions[k],
                                       settings, device, rings, kOuterInset, kInnerFactor);
    }
    return result;
}
