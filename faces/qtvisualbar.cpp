#include "faces/qtvisualbar.h"

#include "faces/clockcomponents.h"
#include "faces/exacttext.h"
#include "faces/gaugeparts.h"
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
    for (int i = 0; i < clockcomponents::kCount; ++i) {
        if (!clippedAway(painter, clockcomponents::cellArea(rect, i, settings, painter->device())))
            drawBar(painter, clockcomponents::gridCell(rect, i), labels[i], fractions[i], settings);
    }
}

namespace {

// Where one bar draws in its cell.
struct BarGeometry
{
    QRectF outline;
    QRectF fill;
    QRectF label;
};

BarGeometry barGeometryOf(const QRectF& cell, double fraction)
{
    const qreal w = cell.width();
    const qreal h = cell.height();
    const qreal cx = cell.x() + kCentre * w;
    const qreal cy = cell.y() + kCentre * h;
    const qreal barHeight = kBarHeightFactor * h;
    const qreal barWidth = kBarWidthFactor * w;

    BarGeometry bar;
    bar.outline = QRectF(cx - kCentre * barWidth, cy - barHeight - kCentre * barHeight, barWidth, barHeight);
    // The fill grows from the middle towards both ends; in a tiny cell its size
    // goes negative and is drawn as it comes out.
    const qreal fillHeight = (barHeight - kFillInset) - kFillInset;
    const qreal fillWidth = ((barWidth - kFillInset) - kFillInset) * fraction;
    bar.fill = QRectF(bar.outline.x() + kCentre * barWidth - kCentre * fillWidth,
                      bar.outline.y() + kCentre * barHeight - kCentre * fillHeight, fillWidth, fillHeight);
    bar.label = QRectF(cx - kCentre * w, cy + barHeight - kCentre * (kCentre * h), w, kCentre * h);
    return bar;
}

} // namespace

void QtVisualBar::drawBar(QPainter* painter, const QRectF& cell, const QString& label, double fraction,
                          const Settings& settings)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(settings.colorValue1);
    QPen outlinePen = painter->pen();
    outlinePen.setWidthF(kOutlineWidth);
    painter->setPen(outlinePen);

    const BarGeometry bar = barGeometryOf(cell, fraction);
    // The brush is still Qt::NoBrush from the clock widget: only the outline shows.
    painter->drawRect(bar.outline);
    painter->fillRect(bar.fill, settings.colorValue2);

    painter->setPen(settings.colorText);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    textdrawing::drawLine(painter, bar.label, kLabelAlignment, label, settings.textShadow);
}

QString QtVisualBar::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}

QVector<QtVisual::Part> QtVisualBar::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                          const QPaintDevice* device) const
{
    const QVector<QString> labels = clockcomponents::labels(moment);
    const QVector<double> fractions = clockcomponents::fractions(moment);
    QVector<Part> result;
    for (int i = 0; i < clockcomponents::kCount; ++i) {
        const QRectF cell = clockcomponents::gridCell(rect, i);
        const BarGeometry bar = barGeometryOf(cell, fractions[i]);
        // The toolkit shades the fill's top and bottom rows by its whole width: it is one part.
        const QRectF fill = bar.fill.normalized();
        const QString look = exactText({fill.left(), fill.top(), fill.right(), fill.bottom()});
        // The outline never changes, but it is drawn again where the whole face moves; its pen and the
        // antialiased edge reach past the rectangle.
        const qreal reach = 0.5 * kOutlineWidth + 1.0;
        result << Part{bar.outline.adjusted(-reach, -reach, reach, reach), QStringLiteral("outline")}
               << Part{fill, look}
               << gaugeparts::textParts(settings.fontText, device, bar.label, kLabelAlignment, labels[i],
                                        settings.textShadow);
    }
    return result;
}
