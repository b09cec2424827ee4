#include "faces/keptpixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QVector>

#include <cmath>

namespace keptpixels {

// A row's stretch of covered pixels: their coverage is Pixels::coverage[first] onwards, or, where first is
// kWhole, every pixel of it is covered whole.
struct Run
{
    int x = 0;
    int length = 0;
    int first = 0;
};

constexpr int kWhole = -1;
// A stretch covered whole is kept without its coverage from this length on: a filled shape's inside.
constexpr int kShortestWhole = 8;
// Farther than any screen reaches, in pixels, and well inside what whole pixels can count.
constexpr qreal kFar = 1 << 24;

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

} // namespace

QRect boxAround(const QRectF& bounds)
{
    // A shape out of all proportion (a span of many turns, a cell of millions of pixels) has no box in whole
    // pixels: it is drawn by the toolkit.
    const auto near = [](qreal value) { return std::abs(value) < kFar; };
    if (!near(bounds.left()) || !near(bounds.right()) || !near(bounds.top()) || !near(bounds.bottom()))
        return QRect();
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
        // Covered whole, in the colour that lays once seen: a filled shape's inside, looked at quickly.
        const auto whole = [&](int i) {
            return known[255] && laid[i] == pixels->colourOf[255] && qAlpha(covered[i]) == 255
                && (opaque || covered[i] == 0xffffffffu);
        };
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
                // A stretch of covered pixels: long runs covered whole are kept without their coverage, the
                // rest with theirs.
                Run partial{x, 0, int(pixels->coverage.size())};
                const auto endPartial = [&] {
                    if (partial.length > 0)
                        pixels->runs.append(partial);
                };
                while (x < width && (covered[x] != 0 || laid[x] != 0)) {
                    if (whole(x)) {
                        int end = x + 1;
                        while (end < width && whole(end))
                            ++end;
                        if (end - x >= kShortestWhole) {
                            endPartial();
                            pixels->runs.append(Run{x, end - x, kWhole});
                            x = end;
                            partial = Run{x, 0, int(pixels->coverage.size())};
                            continue;
                        }
                    }
                    const quint32 c = qAlpha(covered[x]);
                    if ((!opaque && covered[x] != (c * 0x01010101u))
                        || (known[c] && pixels->colourOf[c] != laid[x]))
                        return nullptr;
                    known[c] = true;
                    pixels->colourOf[c] = laid[x];
                    pixels->coverage.append(char(c));
                    ++partial.length;
                    ++x;
                }
                endPartial();
            }
        }
    }
    pixels->rowStart.append(pixels->runs.size());
    return pixels;
}

void lay(QPainter* painter, const Pixels& pixels, const QPoint& move)
{
    // laysExactly made sure the painter draws into an image of 32-bit pixels; its pixels are written here
    // as the toolkit's source-over writes them, inside the same clip.
    auto* target = static_cast<QImage*>(painter->paintEngine()->paintDevice());
    const QRegion visible = layable(painter, QRect(pixels.origin, pixels.size), move);
    // The image's own pixels, as the painter writes them: it was made the image's only owner when it began.
    uchar* bits = const_cast<uchar*>(target->constBits());
    const qsizetype bytesPerLine = target->bytesPerLine();
    const uchar* coverage = reinterpret_cast<const uchar*>(pixels.coverage.constData());
    const int left = pixels.origin.x() + move.x();
    const int top = pixels.origin.y() + move.y();
    for (const QRect& part : visible) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(bits + qsizetype(y) * bytesPerLine);
            const int row = y - top;
            for (int r = pixels.rowStart[row]; r < pixels.rowStart[row + 1]; ++r) {
                const Run& run = pixels.runs[r];
                const int from = qMax(left + run.x, part.left());
                const int to = qMin(left + run.x + run.length, part.right() + 1);
                if (from >= to)
                    continue;
                if (run.first == kWhole) {
                    const quint32 colour = pixels.colourOf[255];
                    for (int x = from; x < to; ++x)
                        line[x] = laidOver(colour, line[x]);
                    continue;
                }
                const uchar* covered = coverage + run.first + (from - left - run.x);
                for (int x = from; x < to; ++x)
                    line[x] = laidOver(pixels.colourOf[*covered++], line[x]);
            }
        }
    }
}

QRegion layable(QPainter* painter, const QRect& box, const QPoint& move)
{
    QPaintEngine* engine = painter->paintEngine();
    const auto* target = static_cast<const QImage*>(engine->paintDevice());
    QRegion visible(box.translated(move) & target->rect());
    if (visible.isEmpty())
        return visible;
    if (!engine->systemClip().isEmpty())
        visible &= engine->systemClip();
    if (painter->hasClipping())
        visible &= painter->clipRegion().translated(move);
    return visible;
}

qint64 bytesOf(const Pixels& pixels)
{
    return qint64(sizeof(Pixels)) + pixels.coverage.size() + qint64(pixels.runs.size()) * qint64(sizeof(Run))
        + qint64(pixels.rowStart.size()) * qint64(sizeof(int));
}

} // namespace keptpixels
