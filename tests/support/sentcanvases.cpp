/*
 * Paints test patterns into canvases taken from a pixel sender, sends parts of them, and mirrors
 * each sent part into an image of the expected window. One lambda does both for a given place, so
 * the sends and the expectation use the same parts and offset. The whole window goes first, then
 * the places in order, so later ones overwrite earlier ones where they overlap.
 */
#include "support/sentcanvases.h"

#include "platform/windowpixels.h"

#include <QPainter>
#include <QRegion>

namespace testsupport {

namespace {

void pattern(QImage& canvas, const QRegion& parts, int index)
{
    for (const QRect& part : parts) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x)
                line[x] = qRgb((x * 7 + index * 50) & 0xff, (y * 5 + index * 20) & 0xff, (x + y + index * 90) & 0xff);
        }
    }
}

} // namespace

QImage sendCanvases(platform::WindowPixels& pixels, const QSize& windowSize, const QVector<QRect>& places)
{
    QImage expected(windowSize, QImage::Format_RGB32);
    const auto sendCanvas = [&](const QRect& place, int index, const QRegion& parts) {
        QImage canvas = pixels.canvas(place);
        // A canvas of another size, a null one included, ends the run, and the caller gets a null
        // image.
        if (canvas.size() != place.size())
            return false;
        pattern(canvas, parts, index);
        QPainter painter(&expected);
        for (const QRect& part : parts)
            painter.drawImage(part.translated(place.topLeft()), canvas, part);
        pixels.send(canvas, parts, place.topLeft());
        return true;
    };
    const QRect whole(QPoint(0, 0), windowSize);
    if (!sendCanvas(whole, 0, whole))
        return QImage();
    for (int i = 0; i < places.size(); ++i) {
        const QRect& place = places.at(i);
        // For a 5x3 place the left half is 2x3 and the quarter is 3x2 at (2, 1), so the 3x1 strip
        // at the top right is never sent.
        const QRect leftHalf(0, 0, qMax(1, place.width() / 2), place.height());
        const QRect quarter(place.width() / 2, place.height() / 2, place.width() - place.width() / 2,
                            place.height() - place.height() / 2);
        if (!sendCanvas(place, i + 1, QRegion(leftHalf) | quarter))
            return QImage();
    }
    return expected;
}

} // namespace testsupport
