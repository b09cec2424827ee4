#include "faces/qtvisualabacus.h"

#include "faces/clockcomponents.h"
#include "faces/textdrawing.h"
#include "faces/textshadow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kRows = clockcomponents::kCount;
constexpr qreal kCentre = 0.5;
constexpr qreal kRodThicknessFactor = 0.02;
constexpr qreal kRodThicknessAddend = 1.0;
constexpr qreal kLabelSpaceFactor = 1.1;
constexpr int kLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

QtVisualAbacus::QtVisualAbacus(QObject* parent)
    : QtVisual(parent)
{
    setObjectName(QStringLiteral("QtVisualAbacus"));
}

void QtVisualAbacus::draw(QPainter* painter, const QRectF& rect, const QDateTime& moment, const Settings& settings)
{
    const QVector<QString> labels = clockcomponents::labels(moment);
    const QVector<int> values = clockcomponents::values(moment);
    const QVector<int> maxima = clockcomponents::maxima(moment);

    const qreal rowHeight = rect.height() / kRows;
    const QVector<Part> rows = parts(rect, moment, settings, painter->device());
    for (int i = 0; i < kRows; ++i) {
        if (!clippedAway(painter, rows[i].area))
            drawAbacus(painter, QRectF(rect.x(), rect.y() + i * rowHeight, rect.width(), rowHeight), labels[i],
                       values[i], maxima[i], settings);
    }
}

void QtVisualAbacus::drawAbacus(QPainter* painter, const QRectF& row, const QString& label, int value, int maximum,
                                const Settings& settings)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor c1 = settings.colorValue1;
    const QColor c2 = settings.colorValue2;

    const qreal x = row.x();
    const qreal cy = row.y() + kCentre * row.height();
    const qreal thickness = kRodThicknessFactor * row.height() + kRodThicknessAddend;
    const qreal rodLength = rodLengthOf(row, painter->font(), label);
    painter->fillRect(QRectF(x, cy - kCentre * thickness, rodLength, thickness), c1);

    painter->setPen(c2);
    // maximum beads span the rod exactly, whatever the row height.
    const qreal radius = (kCentre * rodLength) / maximum;
    const qreal diameter = radius + radius;
    for (int k = 0; k < value; ++k) {
        const qreal left = x + k * diameter;
        QRadialGradient gradient(QPointF(left + kCentre * diameter, cy - radius + kCentre * diameter), radius);
        gradient.setColorAt(0.0, c1);
        gradient.setColorAt(1.0, c2);
        painter->setBrush(QBrush(gradient));
        painter->drawEllipse(QRectF(left, cy - radius, diameter, diameter));
    }

    painter->setBrush(Qt::NoBrush);
    painter->setPen(settings.colorText);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    textdrawing::drawLine(painter, row, kLabelAlignment, label, settings.textShadow);
}

QVector<QtVisual::Part> QtVisualAbacus::parts(const QRectF& rect, const QDateTime& moment, const Settings& settings,
                                               const QPaintDevice* device) const
{
    const QVector<QString> labels = clockcomponents::labels(moment);
    const QVector<int> maxima = clockcomponents::maxima(moment);
    const QVector<QString> shown = clockcomponents::partAppearances(moment);
    const qreal reach = settings.textShadow ? textshadow::reach(settings.fontText, device) : 0.0;
    const qreal rowHeight = rect.height() / kRows;
    QVector<Part> result;
    for (int i = 0; i < kRows; ++i) {
        const QRectF row(rect.x(), rect.y() + i * rowHeight, rect.width(), rowHeight);
        // Beads as wide as a short row is high overflow it, and a label wider than the row turns the
        // rod back to the left of it: the part holds all of them.
        const qreal rodLength = rodLengthOf(row, settings.fontText, labels[i]);
        const qreal radius = qAbs(kCentre * rodLength / maxima[i]);
        const qreal cy = row.y() + kCentre * row.height();
        const QRectF rod(QPointF(qMin(row.x(), row.x() + rodLength), cy - radius),
                         QPointF(qMax(row.right(), row.x() + rodLength), cy + radius));
        result.append({row.united(rod).adjusted(-reach, -reach, reach, reach), shown[i]});
    }
    return result;
}

qreal QtVisualAbacus::rodLengthOf(const QRectF& row, const QFont& font, const QString& label)
{
    const int labelWidth = QFontMetrics(font).boundingRect(label).width();
    // A label wider than the row leaves a negative rod; it is drawn as it comes out.
    return row.width() - kLabelSpaceFactor * labelWidth;
}

QString QtVisualAbacus::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}
