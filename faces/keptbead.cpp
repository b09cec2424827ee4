#include "faces/keptbead.h"

#include "faces/exacttext.h"
#include "faces/keptpixels.h"

#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QVector>

namespace keptbead {

namespace {

// Beads kept: every bead of the six rows of an abacus on a few screens and the previews.
constexpr int kKept = 2048;
constexpr qint64 kKeptBytes = qint64(16) << 20;

struct BeadKey
{
    // The ellipse's place and size, the pen and the brush, bit for bit, and the render hints.
    QVector<quint64> values;

    bool operator==(const BeadKey& other) const { return values == other.values; }
};

uint qHash(const BeadKey& key, uint seed = 0)
{
    return qHashBits(key.values.constData(), size_t(key.values.size()) * sizeof(quint64), seed);
}

// The bead's pixels as it lays them over transparent ones: row y's are values[start[y]] onwards, from
// column from[y] to column to[y], in the box's coordinates.
struct Bead
{
    QRect box;
    QVector<int> from;
    QVector<int> to;
    QVector<int> start;
    QVector<quint32> values;
};

qint64 bytesOf(const Bead& bead)
{
    return qint64(sizeof(Bead)) + qint64(bead.values.size()) * qint64(sizeof(quint32))
        + qint64(3 * bead.from.size()) * qint64(sizeof(int));
}

// Appends what tells the brush apart, or returns false for one whose pixels are not kept: a pattern, a
// picture, a conical gradient or a transformed brush.
bool describeBrush(const QBrush& brush, QVector<quint64>* values)
{
    if (!brush.transform().isIdentity())
        return false;
    *values << quint64(brush.style());
    if (brush.style() == Qt::SolidPattern) {
        *values << quint64(brush.color().rgba64());
        return true;
    }
    if (brush.style() != Qt::LinearGradientPattern && brush.style() != Qt::RadialGradientPattern)
        return false;
    const QGradient* gradient = brush.gradient();
    *values << quint64(gradient->spread()) << quint64(gradient->coordinateMode())
            << quint64(gradient->interpolationMode());
    for (const QGradientStop& stop : gradient->stops())
        *values << exactBits(stop.first) << quint64(stop.second.rgba64());
    if (gradient->type() == QGradient::LinearGradient) {
        const auto* linear = static_cast<const QLinearGradient*>(gradient);
        *values << exactBits(linear->start().x()) << exactBits(linear->start().y())
                << exactBits(linear->finalStop().x()) << exactBits(linear->finalStop().y());
    } else {
        const auto* radial = static_cast<const QRadialGradient*>(gradient);
        *values << exactBits(radial->center().x()) << exactBits(radial->center().y())
                << exactBits(radial->centerRadius()) << exactBits(radial->focalPoint().x())
                << exactBits(radial->focalPoint().y()) << exactBits(radial->focalRadius());
    }
    return true;
}

// The bead drawn alone over transparent pixels: each pixel is then what the bead lays over any other by
// source-over.
std::shared_ptr<const Bead> drawn(const QRect& box, const QRectF& rect, const QBrush& brush, const QPen& pen,
                                  QPainter::RenderHints hints)
{
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHints(hints);
        // Moved by whole pixels only, so the drawing falls on the pixel grid as it does on the screen.
        painter.translate(-box.topLeft());
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.drawEllipse(rect);
    }
    auto bead = std::make_shared<Bead>();
    bead->box = box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int from = 0;
        int to = image.width();
        while (from < to && line[from] == 0)
            ++from;
        while (to > from && line[to - 1] == 0)
            --to;
        bead->from.append(from);
        bead->to.append(to);
        bead->start.append(bead->values.size());
        for (int x = from; x < to; ++x)
            bead->values.append(line[x]);
    }
    return bead;
}

void lay(QPainter* painter, const Bead& bead, const QPoint& move)
{
    // laysExactly made sure the painter draws into an image of 32-bit pixels, its only owner since it began.
    auto* target = static_cast<QImage*>(painter->paintEngine()->paintDevice());
    uchar* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bytesPerLine = target->bytesPerLine();
    const QPoint origin = bead.box.topLeft() + move;
    for (const QRect& part : keptpixels::layable(painter, bead.box, move)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const int row = y - origin.y();
            const int from = qMax(origin.x() + bead.from[row], part.left());
            const int to = qMin(origin.x() + bead.to[row], part.right() + 1);
            if (from >= to)
                continue;
            auto* line = reinterpret_cast<quint32*>(bits + qsizetype(y) * bytesPerLine);
            const quint32* value = bead.values.constData() + bead.start[row]
                + (from - origin.x() - bead.from[row]);
            for (int x = from; x < to; ++x)
                line[x] = keptpixels::laidOver(*value++, line[x]);
        }
    }
}

} // namespace

void drawBead(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPen& pen)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pen);
    painter->setBrush(brush);

    // A pen of width 0 draws one pixel wide.
    const qreal reach = pen.style() == Qt::NoPen ? 0.0 : 0.5 * qMax<qreal>(pen.widthF(), 1.0);
    const QRect box = keptpixels::boxAround(rect.adjusted(-reach, -reach, reach, reach));
    QPoint move;
    BeadKey key;
    key.values.reserve(32);
    key.values << exactBits(rect.x()) << exactBits(rect.y()) << exactBits(rect.width()) << exactBits(rect.height())
               << quint64(painter->renderHints()) << quint64(pen.style()) << exactBits(pen.widthF())
               << quint64(pen.color().rgba64())
               << (quint64(pen.capStyle() | pen.joinStyle()) | quint64(pen.isCosmetic()) << 32);
    const bool keepable = rect.width() > 0 && rect.height() > 0
        && (pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern))
        && describeBrush(brush, &key.values) && keptpixels::laysExactly(painter, box, &move);
    if (!keepable) {
        painter->drawEllipse(rect);
        return;
    }
    // The bead is laid from its pixels drawn alone also the first time, and kept once it comes round again:
    // the toolkit fills and strokes with another rounding than it lays pixels by, so a bead it drew and one
    // laid from kept pixels could differ by a shade where they meet. A bead drawn in part is one a turning
    // second added or took, or its neighbour, drawn again within seconds and again the next minute: kept at
    // once, since its pixels are worked out either way.
    const QPainter::RenderHints hints = painter->renderHints();
    const auto make = [&] { return drawn(box, rect, brush, pen, hints); };
    std::shared_ptr<const Bead> bead =
        keptpixels::keptOnSecondAsk(key, kKept, kKeptBytes, make, painter->hasClipping());
    lay(painter, bead ? *bead : *make(), move);
}

} // namespace keptbead
