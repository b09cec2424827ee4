#include "faces/keptfill.h"

#include "faces/exacttext.h"
#include "faces/keptpixels.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVector>

namespace keptfill {

namespace {

// Shapes kept: a gauge's seconds and minutes come round every minute and hour, its hours every day.
constexpr int kKept = 1024;
constexpr qint64 kKeptBytes = qint64(8) << 20;

struct FillKey
{
    // Each element's kind and place, bit for bit, then the fill rule, the colour and the render hints.
    QVector<quint64> values;

    bool operator==(const FillKey& other) const { return values == other.values; }
};

uint qHash(const FillKey& key, uint seed = 0)
{
    return qHashBits(key.values.constData(), size_t(key.values.size()) * sizeof(quint64), seed);
}

// Lays the fill of path with the painter's brush from kept pixels and returns true, or returns false
// when the fill is to be drawn by the toolkit.
bool layFill(QPainter* painter, const QPainterPath& path)
{
    const QBrush& brush = painter->brush();
    if (brush.style() != Qt::SolidPattern || path.isEmpty())
        return false;
    QPoint move;
    const QRect box = keptpixels::boxAround(path.controlPointRect());
    if (!keptpixels::laysExactly(painter, box, &move))
        return false;

    const QColor colour = brush.color();
    const QPainter::RenderHints hints = painter->renderHints();
    FillKey key;
    key.values.reserve(3 * path.elementCount() + 3);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        key.values << quint64(element.type) << exactBits(element.x) << exactBits(element.y);
    }
    key.values << quint64(path.fillRule()) << quint64(colour.rgba64()) << quint64(hints);
    const auto make = [&] {
        const auto paint = [&](QPainter* into, const QColor& shade) { into->fillPath(path, shade); };
        return keptpixels::keep(box, colour, hints, paint);
    };
    const std::shared_ptr<const keptpixels::Pixels> kept =
        keptpixels::keptOnSecondAsk(key, kKept, kKeptBytes, make);
    if (!kept)
        return false;
    keptpixels::lay(painter, *kept, move);
    return true;
}

// How far a thin pen's pixels reach beyond its line: half the pen, the shaded pixel beside it, and one more.
constexpr qreal kThinReach = 3.0;

// The pieces of path whose pixels can reach into near: the lines and whole curves whose control points' box
// meets near and their neighbours, each run of them a piece of its own, the run through the start of a
// closed outline one piece; the whole path when every line and curve is taken or when it has more than one
// outline.
QPainterPath piecesNear(const QPainterPath& path, const QRectF& near)
{
    const int count = path.elementCount();
    // Each line or curve by the index of its first element, and whether it meets near.
    QVector<int> segments;
    QVector<bool> meets;
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.type == QPainterPath::MoveToElement)
            return path;
        if (element.type == QPainterPath::CurveToDataElement)
            continue;
        // A curve lies inside the box of its control points.
        const int last = element.type == QPainterPath::CurveToElement ? qMin(i + 2, count - 1) : i;
        QPolygonF points;
        for (int k = i - 1; k <= last; ++k)
            points << QPointF(path.elementAt(k));
        segments << i;
        meets << points.boundingRect().adjusted(-kThinReach, -kThinReach, kThinReach, kThinReach).intersects(near);
    }
    // A closed outline's stroke runs on through its start, where a piece would end and begin with caps.
    const QPainterPath::Element& from = path.elementAt(0);
    const QPainterPath::Element& to = path.elementAt(count - 1);
    const bool closed = from.x == to.x && from.y == to.y;
    // A piece's ends are capped, which moves the pixels of its first and last line: each piece takes one
    // more line or curve at either end, whose pixels all lie outside near.
    const int total = segments.size();
    QVector<bool> taken(total, false);
    for (int s = 0; s < total; ++s) {
        const bool before = s > 0 ? meets[s - 1] : closed && meets[total - 1];
        const bool after = s + 1 < total ? meets[s + 1] : closed && meets[0];
        taken[s] = meets[s] || before || after;
    }
    const int first = int(taken.indexOf(false));
    if (first < 0)
        return path;
    const int begin = closed ? first + 1 : 0;
    QPainterPath pieces;
    bool open = false;
    for (int n = 0; n < total; ++n) {
        const int s = (begin + n) % total;
        const int i = segments[s];
        if (!taken[s]) {
            open = false;
            continue;
        }
        if (!open)
            pieces.moveTo(QPointF(path.elementAt(i - 1)));
        open = true;
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.type == QPainterPath::LineToElement)
            pieces.lineTo(QPointF(element));
        else
            pieces.cubicTo(QPointF(element), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2)));
    }
    return pieces;
}

// Strokes path with the painter's pen, as drawPath strokes it over its fill. Under a clip, a thin solid pen
// strokes only the pieces of the path that can reach into it: such a pen draws each line and curve by
// itself, so the pixels inside come out as the whole path's do, and a piece's loose ends lie outside. The
// toolkit would otherwise walk the whole outline of a large gauge for the few pixels a turning second shows.
void strokeOver(QPainter* painter, const QPainterPath& path)
{
    const QPen& pen = painter->pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush)
        return;
    const bool thin = pen.style() == Qt::SolidLine && pen.widthF() <= 1.0
        && painter->transform().type() <= QTransform::TxTranslate;
    if (thin && painter->hasClipping() && path.elementCount() > 0
        && path.elementAt(0).type == QPainterPath::MoveToElement)
        painter->strokePath(piecesNear(path, painter->clipBoundingRect()), pen);
    else
        painter->strokePath(path, pen);
}

} // namespace

void drawPath(QPainter* painter, const QPainterPath& path)
{
    if (layFill(painter, path))
        strokeOver(painter, path);
    else
        painter->drawPath(path);
}

void drawPie(QPainter* painter, const QRectF& rect, int startAngle, int spanAngle)
{
    // The path QPainter::drawPie builds: from the centre along the arc and back, the start angle within a
    // turn.
    int start = startAngle;
    constexpr int kTurn = 360 * 16;
    if (start > kTurn) {
        start %= kTurn;
    } else if (start < 0) {
        start %= kTurn;
        if (start < 0)
            start += kTurn;
    }
    const QRectF square = rect.normalized();
    QPainterPath path;
    path.moveTo(square.center());
    path.arcTo(square.x(), square.y(), square.width(), square.height(), start / 16.0, spanAngle / 16.0);
    path.closeSubpath();
    if (layFill(painter, path))
        strokeOver(painter, path);
    else
        painter->drawPie(rect, startAngle, spanAngle);
}

} // namespace keptfill
