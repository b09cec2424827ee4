#include "faces/qtvisualabacus.h"

#include "faces/clockcomponents.h"
#include "faces/exacttext.h"
#include "faces/gaugeparts.h"
#include "faces/keptbead.h"
#include "faces/keptuntilexit.h"
#include "faces/textdrawing.h"
#include "faces/textshadow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>

namespace {

constexpr int kRows = clockcomponents::kCount;
constexpr qreal kCentre = 0.5;
constexpr qreal kRodThicknessFactor = 0.02;
constexpr qreal kRodThicknessAddend = 1.0;
constexpr qreal kLabelSpaceFactor = 1.1;
constexpr int kLabelAlignment = Qt::AlignRight | Qt::AlignVCenter;
// The bead's pen and antialiased edge reach beyond its box by less than this.
constexpr qreal kBeadEdge = 2.0;
// A turning second draws again the band where a bead came or went.
constexpr int kBeadBands = 16;

// A label measured in a font, at the size the font has on the screen.
struct LabelKey
{
    QFont font;
    int height = 0;
    QString label;

    bool operator==(const LabelKey& other) const
    {
        return height == other.height && label == other.label && font == other.font;
    }
};

uint qHash(const LabelKey& key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.label, seed) ^ uint(key.height);
}

// Labels measured: every day of a month and every second, minute and hour come round.
constexpr int kLabelsKept = 256;

// The width of the label's glyphs in the font. Every row asks for it three times a frame, and laying out a
// label costs more than drawing its beads: a label is measured once.
int labelWidthOf(const QFont& font, const QString& label)
{
    const QFontMetrics metrics(font);
    return keptValue(LabelKey{font, metrics.height(), label}, kLabelsKept,
                     [&] { return metrics.boundingRect(label).width(); });
}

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
    for (int i = 0; i < kRows; ++i) {
        const QRectF row(rect.x(), rect.y() + i * rowHeight, rect.width(), rowHeight);
        const Rod rod = rodOf(row, settings.fontText, labels[i], maxima[i]);
        if (!clippedAway(painter, rowArea(row, rod, settings, painter->device())))
            drawAbacus(painter, row, labels[i], values[i], maxima[i], settings);
    }
}

void QtVisualAbacus::drawAbacus(QPainter* painter, const QRectF& row, const QString& label, int value, int maximum,
                                const Settings& settings)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor c1 = settings.colorValue1;
    const QColor c2 = settings.colorValue2;

    const qreal x = row.x();
    const Rod rod = rodOf(row, painter->font(), label, maximum);
    const qreal cy = rod.centreY;
    const qreal thickness = rod.thickness;
    painter->fillRect(QRectF(x, cy - kCentre * thickness, rod.length, thickness), c1);

    painter->setPen(c2);
    const qreal radius = rod.radius;
    const qreal diameter = radius + radius;
    // A turning second adds or takes one bead: the beads that cannot show through the clip are left out,
    // and each bead is drawn whole where it can.
    const bool clipped = painter->hasClipping();
    const QRegion clip = clipped ? painter->clipRegion() : QRegion();
    for (int k = 0; k < value; ++k) {
        const qreal left = x + k * diameter;
        const QRectF bead = QRectF(left, cy - radius, diameter, diameter).normalized();
        if (clipped && !clip.intersects(bead.adjusted(-kBeadEdge, -kBeadEdge, kBeadEdge, kBeadEdge).toAlignedRect()))
            continue;
        QRadialGradient gradient(QPointF(left + kCentre * diameter, cy - radius + kCentre * diameter), radius);
        gradient.setColorAt(0.0, c1);
        gradient.setColorAt(1.0, c2);
        keptbead::drawBead(painter, QRectF(left, cy - radius, diameter, diameter), QBrush(gradient), QPen(c2));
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
    const QVector<int> values = clockcomponents::values(moment);
    const QVector<int> maxima = clockcomponents::maxima(moment);
    const qreal rowHeight = rect.height() / kRows;
    const gaugeparts::TextLayout layout = gaugeparts::TextLayout::of(settings.fontText, settings.textShadow, device);
    m_keptRows.resize(kRows);
    QVector<Part> result;
    for (int i = 0; i < kRows; ++i) {
        const QRectF row(rect.x(), rect.y() + i * rowHeight, rect.width(), rowHeight);
        KeptRow& kept = m_keptRows[i];
        // The same place, label, count and layout make the same parts, to the bit.
        const bool same = kept.place[0] == row.x() && kept.place[1] == row.y() && kept.place[2] == row.width()
            && kept.place[3] == row.height() && kept.value == values[i] && kept.maximum == maxima[i]
            && kept.label == labels[i] && kept.layout == layout;
        if (!same) {
            kept = KeptRow{{row.x(), row.y(), row.width(), row.height()},
                           labels[i],
                           values[i],
                           maxima[i],
                           layout,
                           rowParts(row, labels[i], values[i], maxima[i], settings, device)};
        }
        result << kept.parts;
    }
    return result;
}

QVector<QtVisual::Part> QtVisualAbacus::rowParts(const QRectF& row, const QString& label, int value, int maximum,
                                                  const Settings& settings, const QPaintDevice* device)
{
    const Rod rod = rodOf(row, settings.fontText, label, maximum);
    // The beads and the rod under them, wherever a short row or a long label puts them; the
    // rod's length and the beads' size shape every band.
    const qreal reach = qMax(qAbs(rod.radius), kCentre * rod.thickness) + 1.0;
    const QRectF extent(QPointF(qMin(row.x(), row.x() + rod.length), rod.centreY - reach),
                        QPointF(qMax(row.right(), row.x() + rod.length), rod.centreY + reach));
    const qreal beads = row.x() + value * 2.0 * rod.radius;
    const QString look = exactText({rod.length, rod.radius, rod.centreY});
    return gaugeparts::bandParts(extent, kBeadBands, qMin(row.x(), beads), qMax(row.x(), beads), look)
        + gaugeparts::textParts(settings.fontText, device, row, kLabelAlignment, label, settings.textShadow);
}

QtVisualAbacus::Rod QtVisualAbacus::rodOf(const QRectF& row, const QFont& font, const QString& label, int maximum)
{
    Rod rod;
    rod.length = rodLengthOf(row, font, label);
    rod.thickness = kRodThicknessFactor * row.height() + kRodThicknessAddend;
    rod.centreY = row.y() + kCentre * row.height();
    // maximum beads span the rod exactly, whatever the row height.
    rod.radius = (kCentre * rod.length) / maximum;
    return rod;
}

QRectF QtVisualAbacus::rowArea(const QRectF& row, const Rod& rod, const Settings& settings,
                               const QPaintDevice* device)
{
    // Beads as wide as a short row is high overflow it, and a label wider than the row turns the
    // rod back to the left of it: the area holds all of them.
    const qreal reach = settings.textShadow ? textshadow::reach(settings.fontText, device) : 0.0;
    const qreal radius = qAbs(rod.radius);
    const QRectF beads(QPointF(qMin(row.x(), row.x() + rod.length), rod.centreY - radius),
                       QPointF(qMax(row.right(), row.x() + rod.length), rod.centreY + radius));
    return row.united(beads).adjusted(-reach, -reach, reach, reach);
}

qreal QtVisualAbacus::rodLengthOf(const QRectF& row, const QFont& font, const QString& label)
{
    const int labelWidth = labelWidthOf(font, label);
    // A label wider than the row leaves a negative rod; it is drawn as it comes out.
    return row.width() - kLabelSpaceFactor * labelWidth;
}

QString QtVisualAbacus::appearance(const QDateTime& moment, const Settings&) const
{
    return clockcomponents::appearance(moment);
}
