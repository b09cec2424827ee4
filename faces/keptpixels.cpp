#include "faces/keptpixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QVector>

#include <cmath>
#include <cstring>
#include <vector>

namespace keptpixels {

// A row's stretch of covered pixels: their coverage is Pixels::coverage[first] onwards.
struct Run
{
    int x = 0;
    int length = 0;
    int first = 0;
};

// origin is the box's top-left in the painter's coordinates; the runs of box row y are runs[rowStart[y]] up to
// runs[rowStart[y + 1]]. A solid colour covering a pixel by c lays colourOf[c] over it.
struct Pixels
{
    QPoint origin;
    QSize size;
    QVector<int> rowStart;
    QVector<Run> runs;
    QByteArray coverage;
    quint32 colourOf[256] = {};
};

namespace {

QImage drawn(const QRect& box, const QColor& colour, QPainter::RenderHints hints, const Paint& paint)
{
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHints(hints);
    // Moved by whole pixels only, so the drawing falls on the pixel grid as it does on the screen.
    painter.translate(-box.topLeft());
    paint(&painter, colour);
    painter.end();
    return image;
}

std::vector<quint32>& scratch()
{
    // Kept, so that laying pixels every second asks for no memory.
    static std::vector<quint32> pixels;
    return pixels;
}

} // namespace

QRect boxAround(const QRectF& bounds)
{
    return bounds.toAlignedRect().adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

bool laysExactly(QPainter* painter, const QRect& box, QPoint* move)
{
    // Keeping draws the box into an image of its own, twice for a translucent colour.
    constexpr qint64 kLargestBox = qint64(2048) * 2048;
    if (box.isEmpty() || qint64(box.width()) * box.height() > kLargestBox)
        return false;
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

std::shared_ptr<const Pixels> keep(const QRect& box, const QColor& colour, QPainter::RenderHints hints,
                                   const Paint& paint, const Columns& columns)
{
    if (box.isEmpty())
        return nullptr;
    // Drawn in white, a pixel's value is how much the drawing covers it; drawn in the colour, what that
    // coverage lays. The toolkit lays a solid colour by coverage alone, which is checked pixel by pixel. An
    // opaque colour's own alpha is the coverage already.
    const bool opaque = colour.alpha() == 255;
    const QImage coloured = drawn(box, colour, hints, paint);
    const QImage white = opaque ? coloured : drawn(box, Qt::white, hints, paint);
    auto pixels = std::make_shared<Pixels>();
    pixels->origin = box.topLeft();
    pixels->size = box.size();
    bool known[256] = {};
    const int width = white.width();
    for (int y = 0; y < white.height(); ++y) {
        pixels->rowStart.append(pixels->runs.size());
        const quint32* covered = reinterpret_cast<const quint32*>(white.constScanLine(y));
        const quint32* laid = reinterpret_cast<const quint32*>(coloured.constScanLine(y));
        int from[2] = {0, 0};
        int to[2] = {width, 0};
        const int stretches = columns ? columns(y, from, to) : 1;
        // A run that reaches into the next stretch is not looked at twice.
        int x = 0;
        for (int k = 0; k < stretches; ++k) {
            x = qMax(x, from[k]);
            while (x < to[k]) {
                if (covered[x] == 0 && laid[x] == 0) {
                    ++x;
                    continue;
                }
                Run run;
                run.x = x;
                run.first = pixels->coverage.size();
                for (; x < width && (covered[x] != 0 || laid[x] != 0); ++x) {
                    const quint32 c = qAlpha(covered[x]);
                    if ((!opaque && covered[x] != (c * 0x01010101u))
                        || (known[c] && pixels->colourOf[c] != laid[x]))
                        return nullptr;
                    known[c] = true;
                    pixels->colourOf[c] = laid[x];
                    pixels->coverage.append(char(c));
                }
                run.length = x - run.x;
                pixels->runs.append(run);
            }
        }
    }
    pixels->rowStart.append(pixels->runs.size());
    return pixels;
}

void lay(QPainter* painter, const Pixels& pixels, const QPoint& move)
{
    const QPaintDevice* target = painter->paintEngine()->paintDevice();
    QRect visible = QRect(pixels.origin, pixels.size) & QRect(-move, QSize(target->width(), target->height()));
    if (painter->hasClipping())
        visible &= painter->clipBoundingRect().toAlignedRect();
    if (visible.isEmpty())
        return;

    // In strips a few rows high, each only as wide as the covered pixels in it: the pixels between them,
    // such as a circle's empty middle, need no laying over.
    constexpr int kStripRows = 16;
    std::vector<quint32>& laid = scratch();
    const uchar* coverage = reinterpret_cast<const uchar*>(pixels.coverage.constData());
    // The columns of a run that lie in what is visible.
    const auto stretchOf = [&](const Run& run, int* left, int* right) {
        const int start = pixels.origin.x() + run.x;
        *left = qMax(start, visible.left());
        *right = qMin(start + run.length, visible.right() + 1);
        return *left < *right;
    };
    for (int top = visible.top(); top <= visible.bottom(); top += kStripRows) {
        const int bottom = qMin(top + kStripRows, visible.bottom() + 1);
        int stripLeft = visible.right() + 1;
        int stripRight = visible.left();
        for (int r = pixels.rowStart[top - pixels.origin.y()]; r < pixels.rowStart[bottom - pixels.origin.y()]; ++r) {
            int left = 0;
            int right = 0;
            if (stretchOf(pixels.runs[r], &left, &right)) {
                stripLeft = qMin(stripLeft, left);
                stripRight = qMax(stripRight, right);
            }
        }
        if (stripLeft >= stripRight)
            continue;
        const int width = stripRight - stripLeft;
        laid.resize(size_t(width) * size_t(bottom - top));
        std::memset(laid.data(), 0, laid.size() * sizeof(quint32));
        for (int y = top; y < bottom; ++y) {
            const int row = y - pixels.origin.y();
            quint32* into = laid.data() + size_t(y - top) * size_t(width) - stripLeft;
            for (int r = pixels.rowStart[row]; r < pixels.rowStart[row + 1]; ++r) {
                const Run& run = pixels.runs[r];
                int left = 0;
                int right = 0;
                if (!stretchOf(run, &left, &right))
                    continue;
                const uchar* from = coverage + run.first + (left - pixels.origin.x() - run.x);
                for (int x = left; x < right; ++x)
                    into[x] = pixels.colourOf[*from++];
            }
        }
        const QImage piece(reinterpret_cast<const uchar*>(laid.data()), width, bottom - top,
                           width * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        painter->drawImage(QPoint(stripLeft, top), piece);
    }
}

qint64 bytesOf(const Pixels& pixels)
{
    return qint64(sizeof(Pixels)) + pixels.coverage.size() + qint64(pixels.runs.size()) * qint64(sizeof(Run))
        + qint64(pixels.rowStart.size()) * qint64(sizeof(int));
}

} // namespace keptpixels
