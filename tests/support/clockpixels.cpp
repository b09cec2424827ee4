/*
 * Counts the pixels of a frame that match two colours exactly, and builds and compares test
 * images. The counting happens once, at construction; the verdict and the failure text only read
 * the stored counts. Images to be counted or compared are first converted to RGB32, so their rows
 * can be walked as 32-bit values whatever their source format.
 */
#include "support/clockpixels.h"

namespace testsupport {

ClockPixels::ClockPixels(const QImage& image, const QColor& backgroundColour, const QColor& textColour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The top byte carries no colour and is masked off on both sides. Blended edge pixels of the
    // text match neither colour and add to the total alone.
    const QRgb wantedBackground = backgroundColour.rgb() & 0xffffffu;
    const QRgb wantedText = textColour.rgb() & 0xffffffu;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = line[x] & 0xffffffu;
            ++total;
            if (pixel == wantedBackground)
                ++background;
            else if (pixel == wantedText)
                ++text;
        }
    }
}

bool ClockPixels::showsClock() const
{
    // The date and time face leaves well over half of the frame to the
    // background; its text covers some hundreds of pixels even when small.
    return total > 0 && background * 2 > total && text >= 100;
}

QString ClockPixels::describe() const
{
    return QStringLiteral("%1 pixels: %2 background, %3 text").arg(total).arg(background).arg(text);
}

QImage patterned(QImage::Format format, const QSize& size)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (format == QImage::Format_RGB32) {
                row[x] = qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255);
            } else {
                // Alpha runs from 96 to 255 and caps each channel, as premultiplied pixels
                // require: at x = 40, y = 0 alpha is 136, so red 200 becomes 136.
                const int alpha = 96 + (x + 3 * y) % 160;
                row[x] = qRgba(qMin(alpha, (x * 5) & 255), qMin(alpha, (y * 11) & 255), qMin(alpha, (x ^ y) & 255), alpha);
            }
        }
    }
    return image;
}

qint64 differingPixels(const QImage& a, const QImage& b)
{
    // The loops below use the left image's bounds for both images.
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            count += (l[x] & 0xffffff) != (r[x] & 0xffffff) ? 1 : 0;
    }
    return count;
}

} // namespace testsupport
