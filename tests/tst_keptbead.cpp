#include "support/clockpixels.h"
#include "support/testmain.h"

#include "faces/keptbead.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>

// A bead looks the same whether it is drawn for the first time, from kept pixels or in part under a clip:
// over any pixels, in either 32-bit format, moved by whole pixels, partly off the frame, with opaque or
// translucent colours and gradients; a bead kept for one place, size or brush is never shown for another.
// It differs from the toolkit's own drawing by two shades at most at its edge, and what cannot be kept the
// toolkit draws itself.

namespace {

QBrush radial(const QRectF& rect, const QColor& centre, const QColor& rim)
{
    QRadialGradient gradient(rect.center(), 0.5 * rect.width());
    gradient.setColorAt(0.0, centre);
    gradient.setColorAt(1.0, rim);
    return QBrush(gradient);
}

QBrush linear(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return QBrush(gradient);
}

enum class Brush { Radial, Linear, Solid, Pattern };

QBrush brushOf(Brush kind, const QRectF& rect, const QColor& first, const QColor& second)
{
    switch (kind) {
    case Brush::Radial:
        return radial(rect, first, second);
    case Brush::Linear:
        return linear(rect, first, second);
    case Brush::Solid:
        return QBrush(first);
    case Brush::Pattern:
        break;
    }
    return QBrush(first, Qt::Dense4Pattern);
}

// The largest difference of one colour channel between two images of the same size.
int largestDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
}

} // namespace

Q_DECLARE_METATYPE(Brush)

class TestKeptBead : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheSameBeadEveryTime_data();
    void drawsTheSameBeadEveryTime();
};

void TestKeptBead::drawsTheSameBeadEveryTime_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRegion>("clip");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<Brush>("brush");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<QPen>("pen");
    // How far the bead may differ from the toolkit's drawing, in shades of a channel: none where the
    // toolkit draws it, or where a solid fill lays exactly what the toolkit lays.
    QTest::addColumn<int>("shade");

    const QColor gold(230, 190, 40);
    const QColor blue(20, 60, 200);
    const QRectF bead(20.3, 30.7, 25.4, 25.4);
    QTest::newRow("abacus bead") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion() << bead
                                 << Brush::Radial << gold << blue << QPen(blue) << 2;
    QTest::newRow("large bead, translucent colours over translucent pixels")
        << int(QImage::Format_ARGB32_Premultiplied) << QSize(300, 300) << QTransform() << QRegion()
        << QRectF(10.6, 12.2, 250.5, 250.5) << Brush::Radial << QColor(200, 40, 90, 140) << QColor(10, 250, 90, 60)
        << QPen(QColor(255, 255, 255, 100)) << 2;
    QTest::newRow("tiny bead") << int(QImage::Format_RGB32) << QSize(20, 20) << QTransform() << QRegion()
                               << QRectF(5.9, 6.1, 3.3, 3.3) << Brush::Radial << gold << blue << QPen(blue) << 2;
    // As the full-screen clock draws a changed part: into a canvas over it, the frame moved by whole pixels.
    QTest::newRow("moved by whole pixels, partly off the canvas")
        << int(QImage::Format_RGB32) << QSize(40, 30) << QTransform::fromTranslate(-30, -40) << QRegion() << bead
        << Brush::Radial << gold << blue << QPen(blue) << 2;
    QTest::newRow("under a clip of two rectangles")
        << int(QImage::Format_ARGB32_Premultiplied) << QSize(80, 90) << QTransform::fromTranslate(-3, 7)
        << (QRegion(20, 30, 12, 9) + QRegion(30, 45, 20, 30)) << bead << Brush::Radial << gold << blue << QPen(blue)
        << 2;
    QTest::newRow("linear gradient, wide pen") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform()
                                               << QRegion() << bead << Brush::Linear << gold << blue
                                               << QPen(QBrush(gold), 3.5) << 2;
    QTest::newRow("solid brush, no pen") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion()
                                         << bead << Brush::Solid << gold << blue << QPen(Qt::NoPen) << 0;
    QTest::newRow("ellipse") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion()
                             << QRectF(10.5, 20.25, 50.1, 30.7) << Brush::Radial << gold << blue << QPen(blue) << 2;
    // What is not kept is drawn by the toolkit.
    QTest::newRow("pattern brush") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion() << bead
                                   << Brush::Pattern << gold << blue << QPen(blue) << 0;
    QTest::newRow("dashed pen") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion() << bead
                                << Brush::Radial << gold << blue << QPen(QBrush(blue), 2.0, Qt::DashLine) << 0;
    QTest::newRow("moved by a fraction of a pixel")
        << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform::fromTranslate(0.5, 0.25) << QRegion() << bead
        << Brush::Radial << gold << blue << QPen(blue) << 0;
    QTest::newRow("scaled") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform::fromScale(1.25, 1.25)
                            << QRegion() << bead << Brush::Radial << gold << blue << QPen(blue) << 0;
    QTest::newRow("turned inside out") << int(QImage::Format_RGB32) << QSize(80, 90) << QTransform() << QRegion()
                                       << QRectF(45.7, 56.1, -25.4, -25.4) << Brush::Radial << gold << blue
                                       << QPen(blue) << 0;
}

void TestKeptBead::drawsTheSameBeadEveryTime()
{
    QFETCH(int, format);
    QFETCH(QSize, canvas);
    QFETCH(QTransform, transform);
    QFETCH(QRegion, clip);
    QFETCH(QRectF, rect);
    QFETCH(Brush, brush);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(QPen, pen);
    QFETCH(int, shade);

    const QImage below = testsupport::patterned(QImage::Format(format), canvas);
    const auto draw = [&](const QRectF& where, const QBrush& fill, bool kept, const QRegion& inside) {
        QImage image = below;
        QPainter painter(&image);
        // The clip is in the image's pixels, as a frame's changed parts are.
        if (!inside.isEmpty())
            painter.setClipRegion(inside);
        painter.setTransform(transform);
        if (kept) {
            keptbead::drawBead(&painter, where, fill, pen);
        } else {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(pen);
            painter.setBrush(fill);
            painter.drawEllipse(where);
        }
        painter.end();
        return image;
    };

    // Beads kept first that differ only in a colour, a stop or by a fraction of a pixel must not stand in for
    // this one.
    const QRectF nudged = rect.translated(0.25, 0);
    for (int time = 0; time < 2; ++time) {
        draw(rect, brushOf(brush, rect, QColor(20, 200, 250), second), true, clip);
        draw(rect, brushOf(brush, rect, first, QColor(20, 200, 250)), true, clip);
        draw(nudged, brushOf(brush, nudged, first, second), true, clip);
        draw(rect, brushOf(brush, nudged, first, second), true, clip);
    }

    const QBrush fill = brushOf(brush, rect, first, second);
    const QImage toolkit = draw(rect, fill, false, clip);
    QVERIFY(toolkit != below);
    // Drawn the first time, kept the second, and laid from what was kept after that.
    const QImage once = draw(rect, fill, true, clip);
    QVERIFY2(largestDifference(once, toolkit) <= shade, qPrintable(QString::number(largestDifference(once, toolkit))));
    for (int time = 0; time < 2; ++time)
        QCOMPARE(draw(rect, fill, true, clip), once);

    // Drawn in part, as a turning second draws it, it lays there the pixels it lays in whole.
    const QImage whole = draw(rect, fill, true, QRegion());
    const QRegion part =
        QRegion(0, 0, canvas.width() / 2, canvas.height()) + QRegion(0, canvas.height() / 3, canvas.width(), 3);
    QImage expected = below;
    {
        QPainter painter(&expected);
        painter.setClipRegion(part);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, whole);
    }
    QCOMPARE(draw(rect, fill, true, part), expected);
}

VESPERA_TEST_MAIN(TestKeptBead)
#include "tst_keptbead.moc"
