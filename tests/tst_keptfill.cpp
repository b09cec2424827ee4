#include "support/clockpixels.h"
#include "support/testmain.h"

#include "faces/keptfill.h"
#include "faces/sectorarc.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

// A gauge's slice or ring whose fill is laid from kept pixels looks exactly as the toolkit draws it, outline
// and all: over any pixels, in either 32-bit format, moved by whole pixels, partly off the frame, under a
// clip, in any colour; a shape kept for one colour, span or place is never shown for another.

namespace {

// A ring sector as the circular face builds it: out to 12 o'clock, along the outer circle, back along the hole.
QPainterPath ringOf(const QRectF& outer, const QRectF& inner, double degrees)
{
    QPainterPath ring(QPointF(inner.center().x(), inner.top() + 0.25));
    ring.arcTo(outer, 90, -degrees);
    ring.arcTo(inner, 90 - degrees, degrees);
    return ring;
}

} // namespace

class TestKeptFill : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatTheToolkitDraws_data();
    void drawsWhatTheToolkitDraws();
};

void TestKeptFill::drawsWhatTheToolkitDraws_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRegion>("clip");
    QTest::addColumn<bool>("pie");
    QTest::addColumn<QRectF>("square");
    QTest::addColumn<int>("span");
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<QColor>("colour");

    const int rgb = QImage::Format_RGB32;
    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    const QRectF square(20.3, 30.7, 240.4, 240.4);
    const QColor red(200, 60, 60);
    // The faces stroke the slice with a pen of width 0 in the fill's colour.
    QTest::newRow("slice, a quarter") << rgb << QSize(300, 300) << QTransform() << QRegion() << true << square << -1440
                                      << 0.0 << red;
    QTest::newRow("slice, 53 seconds") << rgb << QSize(300, 300) << QTransform() << QRegion() << true << square
                                       << -5088 << 0.0 << red;
    QTest::newRow("slice, whole") << rgb << QSize(300, 300) << QTransform() << QRegion() << true << square << -5760
                                  << 0.0 << red;
    // An empty slice is still its line from the centre to 12 o'clock.
    QTest::newRow("slice, empty") << rgb << QSize(300, 300) << QTransform() << QRegion() << true << square << 0
                                  << 0.0 << red;
    QTest::newRow("slice, translucent over translucent pixels")
        << premultiplied << QSize(300, 300) << QTransform() << QRegion() << true << square << -3000 << 0.0
        << QColor(200, 40, 90, 140);
    QTest::newRow("slice, wide pen") << rgb << QSize(300, 300) << QTransform() << QRegion() << true << square << -3000
                                     << 3.5 << red;
    // As the full-screen clock draws a changed part: into a canvas over it, the frame moved by whole pixels.
    QTest::newRow("slice, moved by whole pixels, partly off the canvas")
        << rgb << QSize(160, 140) << QTransform::fromTranslate(-130, -95) << QRegion() << true << square << -4000
        << 0.0 << red;
    QTest::newRow("slice, under a clip of two rectangles")
        << premultiplied << QSize(300, 300) << QTransform::fromTranslate(-10, 7)
        << (QRegion(140, 30, 120, 50) + QRegion(60, 150, 61, 90)) << true << square << -4800 << 0.0 << red;
    QTest::newRow("ring, 40 seconds") << rgb << QSize(300, 300) << QTransform() << QRegion() << false << square
                                      << 240 << 0.0 << red;
    QTest::newRow("ring, translucent, under a clip")
        << premultiplied << QSize(300, 300) << QTransform::fromTranslate(3, -2) << QRegion(100, 100, 150, 120)
        << false << square << 300 << 0.0 << QColor(40, 200, 90, 100);
    // Where the kept pixels would fall between the screen's, the toolkit draws the shape.
    QTest::newRow("slice, moved by a fraction of a pixel")
        << rgb << QSize(300, 300) << QTransform::fromTranslate(0.5, 0.25) << QRegion() << true << square << -3000
        << 0.0 << red;
    QTest::newRow("ring, scaled") << rgb << QSize(300, 300) << QTransform::fromScale(1.1, 1.1) << QRegion() << false
                                  << square << 200 << 0.0 << red;
}

void TestKeptFill::drawsWhatTheToolkitDraws()
{
    QFETCH(int, format);
    QFETCH(QSize, canvas);
    QFETCH(QTransform, transform);
    QFETCH(QRegion, clip);
    QFETCH(bool, pie);
    QFETCH(QRectF, square);
    QFETCH(int, span);
    QFETCH(double, penWidth);
    QFETCH(QColor, colour);

    const QRectF inner(square.center() - QPointF(70, 70), QSizeF(140, 140));
    const auto draw = [&](const QRectF& place, int angle, const QColor& shade, bool kept) {
        QImage image = testsupport::patterned(QImage::Format(format), canvas);
        QPainter painter(&image);
        painter.setTransform(transform);
        if (!clip.isEmpty())
            painter.setClipRegion(clip);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(shade);
        pen.setWidthF(penWidth);
        painter.setPen(pen);
        painter.setBrush(shade);
        const QRectF hole = inner.translated(place.topLeft() - square.topLeft());
        if (pie && kept)
            keptfill::drawPath(&painter, sectorarc::pie(place, 1440, angle));
        else if (pie)
            painter.drawPath(sectorarc::pie(place, 1440, angle));
        else if (kept)
            keptfill::drawPath(&painter, ringOf(place, hole, angle));
        else
            painter.drawPath(ringOf(place, hole, angle));
        painter.end();
        return image;
    };

    // Shapes kept first that differ only in colour, span or by a fraction of a pixel must not stand in for
    // this one.
    for (int time = 0; time < 2; ++time) {
        draw(square, span, QColor(20, 200, 250), true);
        draw(square, span - 16, colour, true);
        draw(square.translated(0.25, 0), span, colour, true);
    }

    const QImage expected = draw(square, span, colour, false);
    QVERIFY(expected != testsupport::patterned(QImage::Format(format), canvas));
    // Drawn the first time, kept the second, and laid from what was kept after that.
    for (int time = 0; time < 3; ++time)
        QCOMPARE(draw(square, span, colour, true), expected);
}

VESPERA_TEST_MAIN(TestKeptFill)
#include "tst_keptfill.moc"
