#include "faces/qtvisualpie.h"

#include "faces/clockcomponents.h"
#include "faces/gaugedrawing.h"
#include "faces/keptfill.h"
#include "faces/sectorarc.h"
#include "faces/truncation.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kFullCircle = 5760.0; // sixteenths of a degree
constexpr int kTwelveOClock = 1440;    // 90 degrees, counted from 3 o'clock counter-clockwise
constexpr double kSliceInset = 10.0;   // keeps 5 pixels between slice and outline
constexpr double kSixteenths = 16.0;   // to a degree
// The seconds' slice turns every second: told apart by sector and ring, a turning second draws again the
// sector that filled. The other gauges turn once a minute at most and keep to their quarters, which cost
// less to tell apart every frame.
constexpr int kSecondsRings = 4;
} // namespace

QtVisualPie::QtVisualPie(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualPie"));
}

void QtVisualPie::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    const QVector<double> values = clockcomponents::shownNumbers(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    for (int k = 0; k < clockcomponents::kCount; ++k) {
        if (!clippedAway(painter, clockcomponents::cellArea(rect, k, settings, painter->device())))
            drawPie(painter, clockcomponents::gridCell(rect, k), values[k], kFullCircle * fractions[k], settings);
    }
}

void QtVisualPie::drawPie(QPainter* painter, const QRectF& cell, double value, double span,
                          const Settings& settings)
{
    const gaugedrawing::Gauge gauge = gaugedrawing::gaugeOf(cell);
    gaugedrawing::drawOutline(painter, gauge, settings.colorValue1);

    const QColor fill = settings.colorValue2;
    painter->setPen(fill);
    const QRectF slice = gauge.square(gauge.diameter - kSliceInset);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    // Negative, so the slice grows clockwise; whole sixteenths only. The seconds' slices come round every
    // minute: their fill is kept.
    keptfill::drawPath(painter, sectorarc::pie(slice, kTwelveOClock, truncation::toInt(-span)));
    painter->setBrush(Qt::NoBrush);

    gaugedrawing::drawNumber(painter, cell, value, settings.colorText, settings.textShadow);
}

QString QtVisualPie::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}

QVector<QtVisual::Part> QtVisualPie::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QVector<double> values = clockcomponents::shownNumbers(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    QVector<Part> result;
    for (int k = 0; k < clockcomponents::kCount; ++k) {
        // The slice as drawn, in whole sixteenths of a degree.
        const double degrees = -truncation::toInt(-kFullCircle * fractions[k]) / kSixteenths;
        const int rings = k == clockcomponents::kSecond ? kSecondsRings : 0;
        result << m_keptGauges.partsOf(k, clockcomponents::gridCell(rect, k), values[k], degrees, settings, device,
                                       rings, kSliceInset);
    }
    return result;
}
