#include "faces/keptring.h"

#include "faces/exacttext.h"
#include "faces/keptpixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keptring {

namespace {

// Rings kept: six gauges on a few screens and the previews.
constexpr int kKept = 32;
constexpr qint64 kKeptBytes = qint64(4) << 20;

struct RingKey
{
    // The square's place and size, the pen's width and colour, bit for bit, the pen's other properties
    // and the render hints.
    quint64 values[7] = {};

    bool operator==(const RingKey& other) const
    {
        return std::equal(std::begin(values), std::end(values), std::begin(other.values));
    }
};

uint qHash(const RingKey& key, uint seed = 0)
{
    return qHashBits(key.values, sizeof key.values, seed);
}

qreal reachOf(const QPen& pen)
{
    // A pen of width 0 draws one pixel wide.
    return 0.5 * qMax<qreal>(pen.widthF(), 1.0);
}

QRect boxOf(const QRectF& square, const QPen& pen)
{
    const qreal reach = reachOf(pen);
    return keptpixels::boxAround(square.adjusted(-reach, -reach, reach, reach));
}

// The columns of a box row that a circle's stroke can touch: where the row meets the ring around the circle
// wide enough for the pen and its shaded edges, one stretch or two. Most of a circle's box is empty, and
// looking at every pixel of it would cost more than the stroke.
int columnsOf(const QRectF& square, const QPen& pen, const QRect& box, int row, int from[2], int to[2])
{
    const QPointF centre = square.center();
    const qreal radius = 0.5 * square.width();
    const qreal outer = radius + reachOf(pen) + keptpixels::kEdge;
    const qreal inner = radius - reachOf(pen) - keptpixels::kEdge;
    const qreal top = box.top() + row - centre.y();
    const qreal bottom = top + 1;
    const qreal nearest = top > 0 ? top : bottom < 0 ? -bottom : 0;
    const qreal farthest = qMax(std::abs(top), std::abs(bottom));
    if (nearest >= outer)
        return 0;
    const qreal outerHalf = std::sqrt(outer * outer - nearest * nearest);
    const qreal innerHalf = farthest < inner ? std::sqrt(inner * inner - farthest * farthest) : 0;
    const auto column = [&](qreal x) { return qBound(0, int(std::floor(x - box.left())), box.width()); };
    if (innerHalf <= 1) {
        from[0] = column(centre.x() - outerHalf - 1);
        to[0] = column(centre.x() + outerHalf + 2);
        return 1;
    }
    from[0] = column(centre.x() - outerHalf - 1);
    to[0] = column(centre.x() - innerHalf + 2);
    from[1] = column(centre.x() + innerHalf - 1);
    to[1] = column(centre.x() + outerHalf + 2);
    return 2;
}

} // namespace

void drawCircle(QPainter* painter, const QRectF& square, const QPen& pen)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);

    QPoint move;
    const QRect box = boxOf(square, pen);
    // A cell too small for a circle turns its square inside out; the toolkit draws what that gives.
    const bool keepable = square.width() > 0 && square.height() > 0 && pen.brush().style() == Qt::SolidPattern
        && keptpixels::laysExactly(painter, box, &move);
    const QPainter::RenderHints hints = painter->renderHints();
    const RingKey key{{exactBits(square.x()), exactBits(square.y()), exactBits(square.width()),
                       exactBits(square.height()), exactBits(pen.widthF()), quint64(pen.color().rgba64()),
                       quint64(hints) | quint64(pen.style()) << 32 | quint64(pen.capStyle() | pen.joinStyle()) << 40
                           | quint64(pen.isCosmetic()) << 56}};
    const auto make = [&] {
        const auto paint = [&](QPainter* into, const QColor& colour) {
            QPen shaded = pen;
            shaded.setColor(colour);
            into->setPen(shaded);
            into->setBrush(Qt::NoBrush);
            into->drawEllipse(square);
        };
        const bool circle = square.width() == square.height();
        const auto columns = [&](int row, int from[2], int to[2]) { return columnsOf(square, pen, box, row, from, to); };
        return keptpixels::keep(box, pen.color(), hints, paint,
                                circle ? keptpixels::Columns(columns) : keptpixels::Columns());
    };
    const std::shared_ptr<const keptpixels::Pixels> kept =
        keepable ? keptpixels::keptOnSecondAsk(key, kKept, kKeptBytes, make) : nullptr;
    if (kept)
        keptpixels::lay(painter, *kept, move);
    else
        painter->drawEllipse(square);
}

} // namespace keptring
