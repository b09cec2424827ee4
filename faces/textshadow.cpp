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

// Each cell of the row takes the largest value within radius cells of it.
void growRow(uchar* row, std::vector<uchar>& copy, int width, int radius)
{
    std::copy(row, row + width, copy.begin());
    for (int x = 0; x < width; ++x) {
        uchar value = 0;
        for (int k = std::max(0, x - radius); k <= std::min(width - 1, x + radius); ++k)
            value = std::max(value, copy[size_t(k)]);
        row[x] = value;
    }
}

// Each cell of the row takes the average of the 2 * radius + 1 cells around it, zero beyond the ends.
void blurRow(uchar* row, std::vector<uchar>& copy, int width, int radius)
{
    std::copy(row, row + width, copy.begin());
    const int span = 2 * radius + 1;
    int sum = 0;
    for (int k = 0; k <= std::min(radius, width - 1); ++k)
        sum += copy[size_t(k)];
    for (int x = 0; x < width; ++x) {
        row[x] = uchar(sum / span);
        if (x + radius + 1 < width)
            sum += copy[size_t(x + radius + 1)];
        if (x - radius >= 0)
            sum -= copy[size_t(x - radius)];
    }
}

// The same two steps down the columns, worked row by row so that memory is read in order.
void growColumns(QImage& grid, std::vector<uchar>& copy, int radius)
{
    const int width = grid.width();
    const int height = grid.height();
    for (int y = 0; y < height; ++y)
        std::copy(grid.constScanLine(y), grid.constScanLine(y) + width, copy.begin() + size_t(y) * width);
    for (int y = 0; y < height; ++y) {
        uchar* row = grid.scanLine(y);
        for (int k = std::max(0, y - radius); k <= std::min(height - 1, y + radius); ++k) {
            const uchar* other = copy.data() + size_t(k) * width;
            for (int x = 0; x < width; ++x)
                row[x] = std::max(row[x], other[x]);
        }
    }
}

void blurColumns(QImage& grid, std::vector<uchar>& copy, std::vector<int>& sums, int radius)
{
    const int width = grid.width();
    const int height = grid.height();
    const int span = 2 * radius + 1;
    for (int y = 0; y < height; ++y)
        std::copy(grid.constScanLine(y), grid.constScanLine(y) + width, copy.begin() + size_t(y) * width);
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k <= std::min(radius, height - 1); ++k) {
        const uchar* other = copy.data() + size_t(k) * width;
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += other[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = grid.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(sums[size_t(x)] / span);
        if (y + radius + 1 < height) {
            const uchar* entering = copy.data() + size_t(y + radius + 1) * width;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += entering[x];
        }
        if (y - radius >= 0) {
            const uchar* leaving = copy.data() + size_t(y - radius) * width;
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= leaving[x];
        }
    }
}

// Grows the glyphs' coverage by kGrowCells and softens its edge, along the rows and then the columns.
void spread(QImage& grid)
{
    const int width = grid.width();
    const int height = grid.height();
    std::vector<uchar> copy(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        uchar* row = grid.scanLine(y);
        growRow(row, copy, width, kGrowCells);
        for (int pass = 0; pass < kBlurPasses; ++pass)
            blurRow(row, copy, width, kBlurCells);
    }
    std::vector<int> sums(size_t(width), 0);
    growColumns(grid, copy, kGrowCells);
    for (int pass = 0; pass < kBlurPasses; ++pass)
        blurColumns(grid, copy, sums, kBlurCells);
}

qreal dpiOf(const QPaintDevice* device)
{
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : kDefaultDpi;
}

int cellOf(const QFont& font, qreal dpi)
{
    return qMax(1, qRound(kCellShare * pixelSizeOf(font, dpi)));
}

} // namespace

QColor contrasting(const QColor& text)
{
    const qreal l = text.isValid() ? luminance(text) : 0.0;
    // Black wins when its contrast ratio, (l + 0.05) / 0.05, beats white's, 1.05 / (l + 0.05).
    return (l + 0.05) * (l + 0.05) > 0.05 * 1.05 ? QColor(Qt::black) : QColor(Qt::white);
}

qreal reach(const QFont& font, const QPaintDevice* device)
{
    // The padding, the rounding of the grid to whole cells, and the smoothed edge of the scaled halo.
    const int cell = cellOf(font, dpiOf(device));
    return (kPadCells + 1) * cell + 1;
}

void draw(QPainter* painter, const QFont& font, const QRectF& rect, int flags, const QString& text, const QRectF& ink,
          const QColor& colour)
{
    if (ink.isEmpty())
        return;
    const qreal dpi = dpiOf(painter->device());
    const int cell = cellOf(font, dpi);
    const int pad = kPadCells * cell;
    const QPoint origin(int(std::floor(ink.left())) - pad, int(std::floor(ink.top())) - pad);
    const int width = (int(std::ceil(ink.right())) + pad - origin.x() + cell - 1) / cell;
    const int height = (int(std::ceil(ink.bottom())) + pad - origin.y() + cell - 1) / cell;

    // The glyphs' coverage on the coarse grid, laid out at the same place and size as the text itself.
    QImage grid(width, height, QImage::Format_Alpha8);
    grid.fill(0);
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
    spread(grid);

    // The halo in one colour, premultiplied by its strengthened coverage.
    QImage halo(width, height, QImage::Format_ARGB32_Premultiplied);
    const QRgb opaque = colour.rgb();
    for (int y = 0; y < height; ++y) {
        const uchar* coverage = grid.constScanLine(y);
        QRgb* row = reinterpret_cast<QRgb*>(halo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = std::min(255, kGain * coverage[x]);
            row[x] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), alpha));
        }
    }

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(origin, QSizeF(width * cell, height * cell)), halo);
    painter->restore();
}

} // namespace textshadow
