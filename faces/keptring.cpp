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
    int x = 0;
    int length = 0;
    int first = 0;
};

// The pixels a stroke gave, in its box: origin is the box's top-left in the painter's coordinates, and the
// runs of box row y are runs[rowStart[y]] up to runs[rowStart[y + 1]].
struct Ring
{
    QPoint origin;
    QSize size;
    QVector<int> rowStart;
    QVector<Run> runs;
    QVector<quint32> pixels;
};

qreal reachOf(const QPen& pen)
{
    // A pen of width 0 draws one pixel wide.
    return 0.5 * qMax<qreal>(pen.widthF(), 1.0);
}

QRect boxOf(const QRectF& square, const QPen& pen)
{
    const qreal reach = reachOf(pen);
    return square.adjusted(-reach, -reach, reach, reach).toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

// The columns of a box row that a circle's stroke can touch: where the row meets the ring around the circle
// wide enough for the pen and its shaded edges, one stretch or two. Most of a circle's box is empty, and
// looking at every pixel of it would cost more than the stroke.
int columnsOf(const QRectF& square, const QPen& pen, const QRect& box, int row, int from[2], int to[2])
{
    const QPointF centre = square.center();
    const qreal radius = 0.5 * square.width();
    const qreal outer = radius + reachOf(pen) + kMargin;
    const qreal inner = radius - reachOf(pen) - kMargin;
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

    const bool circle = square.width() == square.height();
    for (int y = 0; y < image.height(); ++y) {
        ring.rowStart.append(ring.runs.size());
        const quint32* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int from[2] = {0, 0};
        int to[2] = {image.width(), 0};
        const int stretches = circle ? columnsOf(square, pen, box, y, from, to) : 1;
        for (int k = 0; k < stretches; ++k) {
            int x = from[k];
            while (x < to[k]) {
                if (row[x] == 0) {
                    ++x;
                    continue;
                }
                Run run;
                run.x = x;
                run.first = ring.pixels.size();
                while (x < image.width() && row[x] != 0)
                    ring.pixels.append(row[x++]);
                run.length = x - run.x;
                ring.runs.append(run);
            }
        }
    }
    ring.rowStart.append(ring.runs.size());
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

    // In strips a few rows high, each only as wide as the ring's pixels in it: the pixels between are
    // the box's empty middle and need no laying over.
    constexpr int kStripRows = 16;
    std::vector<quint32>& pixels = scratch();
    // The columns of a run that lie in what is visible.
    const auto stretchOf = [&](const Run& run, int* left, int* right) {
        const int start = ring.origin.x() + run.x;
        *left = qMax(start, visible.left());
        *right = qMin(start + run.length, visible.right() + 1);
        return *left < *right;
    };
    for (int top = visible.top(); top <= visible.bottom(); top += kStripRows) {
        const int bottom = qMin(top + kStripRows, visible.bottom() + 1);
        const int firstRun = ring.rowStart[top - ring.origin.y()];
        const int endRun = ring.rowStart[bottom - ring.origin.y()];
        int stripLeft = visible.right() + 1;
        int stripRight = visible.left();
        for (int r = firstRun; r < endRun; ++r) {
            int left = 0;
            int right = 0;
            if (stretchOf(ring.runs[r], &left, &right)) {
                stripLeft = qMin(stripLeft, left);
                stripRight = qMax(stripRight, right);
            }
        }
        if (stripLeft >= stripRight)
            continue;
        const int width = stripRight - stripLeft;
        pixels.resize(size_t(width) * size_t(bottom - top));
        std::memset(pixels.data(), 0, pixels.size() * sizeof(quint32));
        for (int y = top; y < bottom; ++y) {
            const int rowIndex = y - ring.origin.y();
            for (int r = ring.rowStart[rowIndex]; r < ring.rowStart[rowIndex + 1]; ++r) {
                const Run& run = ring.runs[r];
                int left = 0;
                int right = 0;
                if (!stretchOf(run, &left, &right))
                    continue;
                const quint32* from = ring.pixels.constData() + run.first + (left - ring.origin.x() - run.x);
                std::copy(from, from + (right - left),
                          pixels.data() + size_t(y - top) * size_t(width) + size_t(left - stripLeft));
            }
        }
        const QImage piece(reinterpret_cast<const uchar*>(pixels.data()), width, bottom - top,
                           width * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        painter->drawImage(QPoint(stripLeft, top), piece);
    }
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
