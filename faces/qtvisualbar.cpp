#include "faces/qtvisualbar.h"

#include "faces/clockcomponents.h"
#include "faces/textdrawing.h"

#include <QPainter>

namespace {

constexpr qreal kCentre = 0.5;
constexpr qreal kBarHeightFactor = 0.2;
constexpr qreal kBarWidthFactor = 0.8;
constexpr qreal kFillInset = 5.0;
constexpr qreal kOutlineWidth = 1.5;
constexpr int kLabelAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

} // namespace

QtVisualBar::QtVisualBar(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualBar"));
}

void QtVisualBar::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    const QVector<QString> labels = clockcomponents::labels(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    const QVector<Part> cells = parts(rect, moment, settings, painter->device());
    for (int i = 0; i < clockcomponents::kCount; ++i) {
        if (!clippedAway(painter, cells[i].area))
            drawBar(painter, clockcomponents::gridCell(rect, i), labels[i], fractions[i], settings);
    }
}

void QtVisualBar::drawBar(QPainter* painter, const QRectF& cell, const QString& label, double fraction,
                          const Settings& settings)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(settings.colorValue1);
    QPen outlinePen = painter->pen();
    outlinePen.setWidthF(kOutlineWidth);
    painter->setPen(outlinePen);

    const qreal w = cell.width();
    const qreal h = cell.height();
    const qreal cx = cell.x() + kCentre * w;
    const qreal cy = cell.y() + kCentre * h;
    const qreal barHeight = kBarHeightFactor * h;
    const qreal barWidth = kBarWidthFactor * w;

    // The brush is still Qt::NoBrush from the clock widget: only the outline shows.
    const QRectF outline(cx - kCentre * barWidth, cy - barHeight - kCentre * barHeight, barWidth, barHeight);
    painter->drawRect(outline);

    // The fill grows from the middle towards both ends; in a tiny cell its size
    // goes negative and is drawn as it comes out.
    const qreal fillHeight = (barHeight - kFillInset) - kFillInset;
    const qreal fillWidth = ((barWidth - kFillInset) - kFillInset) * fraction;
    painter->fillRect(QRectF(outline.x() + kCentre * barWidth - kCentre * fillWidth,
                             outline.y() + kCentre * barHeight - kCentre * fillHeight, fillWidth, fillHeight),
                      settings.colorValue2);

    painter->setPen(settings.colorText);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF labelRect(cx - kCentre * w, cy + barHeight - kCentre * (kCentre * h), w, kCentre * h);
    textdrawing::drawLine(painter, labelRect, kLabelAlignment, label, settings.textShadow);
}

QString QtVisualBar::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}

QVector<QtVisual::Part> QtVisualBar::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    return clockcomponents::gridParts(rect, moment, settings, device);
}
