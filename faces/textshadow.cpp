#include "faces/textshadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace textshadow {

namespace {

// The halo is worked out on a grid whose cells are about a 32nd of the font's
// pixel size, so that its cost and look stay the same from a preview to 4K.
constexpr qreal kCellShare = 1.0 / 32.0;
constexpr qreal kDefaultDpi = 96.0;
constexpr qreal kPointsPerInch = 72.0;
constexpr qreal kInchesPerMetre = 1.0 / 0.0254;
// In grid cells: the glyphs grow by one cell, then two box blurs soften the edge.
constexpr int kGrowCells = 1;
constexpr int kBlurCells = 2;
constexpr int kBlurPasses = 2;
constexpr int kPadCells = kGrowCells + kBlurPasses * kBlurCells + 1;
// The blurred edge is strengthened so that the halo stays dense next to the glyphs.
constexpr int kGain = 2;

// Relative luminance of a colour, as the contrast of text against a background is judged.
qreal luminance(const QColor& colour)
{
    const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

qreal pixelSizeOf(const QFont& font, qreal dpi)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * dpi / kPointsPerInch;
}

// Grows the mask by radius cells along one axis: each cell takes the largest value within reach.
void grow(std::vector<int>& mask, int width, int height, int radius, bool vertical)
{
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    const int step = vertical ? width : 1;
    const int stride = vertical ? 1 : width;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        int* base = mask.data() + l * stride;
        for (int i = 0; i < length; ++i)
            line[i] = base[i * step];
        for (int i = 0; i < length; ++i) {
            int value = 0;
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k)
                value = std::max(value, line[k]);
            base[i * step] = value;
        }
    }
}

// Averages the mask over 2 * radius + 1 cells along one axis, with zero beyond its ends.
void blur(std::vector<int>& mask, int width, int height, int radius, bool vertical)
{
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    const int step = vertical ? width : 1;
    const int stride = vertical ? 1 : width;
    const int span = 2 * radius + 1;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        int* base = mask.data() + l * stride;
        for (int i = 0; i < length; ++i)
            line[i] = base[i * step];
        int sum = 0;
        for (int k = 0; k <= std::min(radius, length - 1); ++k)
            sum += line[k];
        for (int i = 0; i < length; ++i) {
            base[i * step] = sum / span;
            if (i + radius + 1 < length)
                sum += line[i + radius + 1];
            if (i - radius >= 0)
                sum -= line[i - radius];
        }
    }
}

} // namespace

QColor contrasting(const QColor& text)
{
    const qreal l = text.isValid() ? luminance(text) : 0.0;
    // Black wins when its contrast ratio, (l + 0.05) / 0.05, beats white's, 1.05 / (l + 0.05).
    return (l + 0.05) * (l + 0.05) > 0.05 * 1.05 ? QColor(Qt::black) : QColor(Qt::white);
}

void draw(QPainter* painter, const QFont& font, const QRectF& rect, int flags, const QString& text, const QRectF& ink,
          const QColor& colour)
{
    if (ink.isEmpty())
        return;
    const qreal dpi = painter->device() && painter->device()->logicalDpiY() > 0 ? painter->device()->logicalDpiY()
                                                                                 : kDefaultDpi;
    const int cell = qMax(1, qRound(kCellShare * pixelSizeOf(font, dpi)));
    const int pad = kPadCells * cell;
    const QPoint origin(int(std::floor(ink.left())) - pad, int(std::floor(ink.top())) - pad);
    const int width = (int(std::ceil(ink.right())) + pad - origin.x() + cell - 1) / cell;
    const int height = (int(std::ceil(ink.bottom())) + pad - origin.y() + cell - 1) / cell;

    // The glyphs on the coarse grid, laid out at the same place and size as the text itself.
    QImage grid(width, height, QImage::Format_ARGB32_Premultiplied);
    grid.fill(Qt::transparent);
    const int dotsPerMetre = qRound(dpi * kInchesPerMetre);
    grid.setDotsPerMeterX(dotsPerMetre);
    grid.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter gridPainter(&grid);
        gridPainter.setRenderHint(QPainter::TextAntialiasing, true);
        gridPainter.scale(1.0 / cell, 1.0 / cell);
        gridPainter.translate(-origin);
        gridPainter.setFont(font);
        gridPainter.setPen(Qt::black);
        gridPainter.drawText(rect, flags, text);
    }

    std::vector<int> mask(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(grid.constScanLine(y));
        for (int x = 0; x < width; ++x)
            mask[size_t(y) * width + x] = qAlpha(row[x]);
    }
    grow(mask, width, height, kGrowCells, false);
    grow(mask, width, height, kGrowCells, true);
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        blur(mask, width, height, kBlurCells, false);
        blur(mask, width, height, kBlurCells, true);
    }

    // The halo in one colour, premultiplied by its alpha.
    const QRgb opaque = colour.rgb();
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(grid.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = std::min(255, kGain * mask[size_t(y) * width + x]);
            row[x] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
        }
    }

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(origin, QSizeF(width * cell, height * cell)), grid);
    painter->restore();
}

} // namespace textshadow
