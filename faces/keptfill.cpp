#include "faces/keptfill.h"

#include "faces/exacttext.h"
#include "faces/keptpixels.h"

#include <QPainter>
#include <QPainterPath>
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

// Strokes path with the painter's pen, as drawPath strokes it over its fill.
void strokeOver(QPainter* painter, const QPainterPath& path)
{
    const QPen& pen = painter->pen();
    if (pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush)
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

} // namespace keptfill
