#include "faces/keptring.h"

#include "faces/exacttext.h"
#include "faces/keptuntilexit.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace keptring {

namespace {

// Rings kept: six gauges on a few screens and the previews.
constexpr int kKept = 32;
// Antialiasing shades the pixel beside an edge; one more keeps the stroke clear of the kept box's rim.
constexpr int kMargin = 2;
// A ring whose box would be larger than this many pixels is stroked each time instead.
constexpr qint64 kLargestBox = qint64(4096) * 4096;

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

// A row's stretch of pixels that the stroke touches, as premultiplied colours in Ring::pixels.
struct Run
{
    int y = 0;
    int x = 0;
    int length = 0;
    int first = 0;
};

// The pixels a stroke gave, in its box: origin is the box's top-left in the painter's coordinates.
struct Ring
{
    QPoint origin;
    QSize size;
    QVector<Run> runs;
    QVector<quint32> pixels;
};

QRect boxOf(const QRectF& square, const QPen& pen)
{
    // A pen of width 0 draws one pixel wide.
    const qreal reach = 0.5 * qMax<qreal>(pen.widthF(), 1.0);
    return square.adjusted(-reach, -reach, reach, reach).toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

Ring stroked(const QRectF& square, const QPen& pen, QPainter::RenderHints hints)
{
    Ring ring;
    const QRect box = boxOf(square, pen);
    ring.origin = box.topLeft();
    ring.size = box.size();
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHints(hints);
    // Moved by whole pixels only, so the stroke falls on the pixel grid as it does on the screen.
    painter.translate(-box.topLeft());
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square);
    painter.end();

    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const quint32* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            Run run;
            run.y = y;
            run.x = x;
            run.first = ring.pixels.size();
            while (x < width && row[x] != 0)
                ring.pixels.append(row[x++]);
            run.length = x - run.x;
            ring.runs.append(run);
        }
    }
    return ring;
}

// Where the painter draws: into an image of 32-bit pixels, which the kept pixels are laid over exactly as
// the stroke's own pixels would be, moved by whole pixels. Returns the move, or false.
bool wholePixelMove(QPainter* painter, QPoint* move)
{
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform& transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const qreal dx = transform.dx();
    const qreal dy = transform.dy();
    constexpr qreal kFar = 1 << 24;
    if (std::floor(dx) != dx || std::floor(dy) != dy || std::abs(dx) > kFar || std::abs(dy) > kFar)
        return false;
    *move = QPoint(int(dx), int(dy));
    return true;
}

std::vector<quint32>& scratch()
{
    // Kept, so that drawing a piece of a ring every second asks for no memory.
    static std::vector<quint32> pixels;
    return pixels;
}

void lay(QPainter* painter, const Ring& ring, const QPoint& move)
{
    const QPaintDevice* target = painter->paintEngine()->paintDevice();
    QRect visible = QRect(ring.origin, ring.size) & QRect(-move, QSize(target->width(), target->height()));
    if (painter->hasClipping())
        visible &= painter->clipBoundingRect().toAlignedRect();
    if (visible.isEmpty())
        return;

    std::vector<quint32>& pixels = scratch();
    pixels.resize(size_t(visible.width()) * size_t(visible.height()));
    std::memset(pixels.data(), 0, pixels.size() * sizeof(quint32));
    bool touched = false;
    for (const Run& run : ring.runs) {
        const int y = ring.origin.y() + run.y;
        if (y < visible.top() || y > visible.bottom())
            continue;
        const int start = ring.origin.x() + run.x;
        const int left = qMax(start, visible.left());
        const int right = qMin(start + run.length, visible.right() + 1);
        if (left >= right)
            continue;
        const quint32* from = ring.pixels.constData() + run.first + (left - start);
        std::copy(from, from + (right - left),
                  pixels.data() + size_t(y - visible.top()) * size_t(visible.width()) + size_t(left - visible.left()));
        touched = true;
    }
    if (!touched)
        return;
    const QImage piece(reinterpret_cast<const uchar*>(pixels.data()), visible.width(), visible.height(),
                       visible.width() * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
    painter->drawImage(visible.topLeft(), piece);
}

} // namespace

void drawCircle(QPainter* painter, const QRectF& square, const QPen& pen)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);

    QPoint move;
    const QRect box = boxOf(square, pen);
    const bool kept = pen.brush().style() == Qt::SolidPattern && wholePixelMove(painter, &move)
        && qint64(box.width()) * box.height() <= kLargestBox;
    if (!kept) {
        painter->drawEllipse(square);
        return;
    }
    const QPainter::RenderHints hints = painter->renderHints();
    const RingKey key{{exactBits(square.x()), exactBits(square.y()), exactBits(square.width()),
                       exactBits(square.height()), exactBits(pen.widthF()), quint64(pen.color().rgba64()),
                       quint64(hints) | quint64(pen.style()) << 32 | quint64(pen.capStyle() | pen.joinStyle()) << 40
                           | quint64(pen.isCosmetic()) << 56}};
    lay(painter, keptValue(key, kKept, [&] { return stroked(square, pen, hints); }), move);
}

} // namespace keptring
