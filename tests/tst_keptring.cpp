#include "support/clockpixels.h"
#include "support/testmain.h"

#include "faces/keptring.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

// A gauge's outline circle drawn from kept pixels looks exactly as the toolkit strokes it: over any pixels,
// in either 32-bit format, moved by whole pixels, partly off the frame, under a clip, in any colour; a circle
// kept for one colour or place is never shown for another.

namespace {

QPen penOf(const QColor& colour, double width)
{
    QPen pen(colour);
    pen.setWidthF(width);
    return pen;
}

} // namespace

class TestKeptRing : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatTheToolkitDraws_data();
    void drawsWhatTheToolkitDraws();
};

void TestKeptRing::drawsWhatTheToolkitDraws_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRegion>("clip");
    QTest::addColumn<QRectF>("square");
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<QColor>("colour");

    const QColor gold(230, 190, 40);
    QTest::newRow("whole circle") << int(QImage::Format_RGB32) << QSize(300, 300) << QTransform() << QRegion()
                                  << QRectF(20.3, 30.7, 240, 240) << 1.5 << gold;
    QTest::newRow("translucent colour over translucent pixels")
        << int(QImage::Format_ARGB32_Premultiplied) << QSize(300, 300) << QTransform() << QRegion()
        << QRectF(20.3, 30.7, 240, 240) << 1.5 << QColor(200, 40, 90, 140);
    // As the full-screen clock draws a changed part: into a canvas over it, the frame moved by whole pixels.
    QTest::newRow("moved by whole pixels, partly off the canvas")
        << int(QImage::Format_RGB32) << QSize(200, 160) << QTransform::fromTranslate(-130, -95) << QRegion()
        << QRectF(100.25, 60.5, 300, 300) << 1.5 << gold;
    QTest::newRow("off the canvas") << int(QImage::Format_RGB32) << QSize(100, 100)
                                    << QTransform::fromTranslate(-1000, 0) << QRegion() << QRectF(20.3, 30.7, 240, 240)
                                    << 1.5 << gold;
    QTest::newRow("under a clip of two rectangles")
        << int(QImage::Format_ARGB32_Premultiplied) << QSize(300, 300) << QTransform::fromTranslate(-10, 7)
        << (QRegion(40, 30, 120, 50) + QRegion(200, 150, 61, 90)) << QRectF(20.3, 30.7, 240, 240) << 1.5 << gold;
    QTest::newRow("wide pen") << int(QImage::Format_RGB32) << QSize(300, 300) << QTransform() << QRegion()
                              << QRectF(20.3, 30.7, 240, 240) << 7.25 << gold;
    QTest::newRow("large circle") << int(QImage::Format_RGB32) << QSize(400, 300)
                                  << QTransform::fromTranslate(-500, -40) << QRegion()
                                  << QRectF(480.6, 20.1, 691.2, 691.2) << 1.5 << gold;
    // Where the kept pixels would fall between the screen's, the toolkit draws the circle.
    QTest::newRow("moved by a fraction of a pixel")
        << int(QImage::Format_RGB32) << QSize(300, 300) << QTransform::fromTranslate(0.5, 0.25) << QRegion()
        << QRectF(20.3, 30.7, 240, 240) << 1.5 << gold;
    QTest::newRow("scaled") << int(QImage::Format_RGB32) << QSize(300, 300) << QTransform::fromScale(1.25, 1.25)
                            << QRegion() << QRectF(20.3, 30.7, 200, 200) << 1.5 << gold;
}

void TestKeptRing::drawsWhatTheToolkitDraws()
{
    QFETCH(int, format);
    QFETCH(QSize, canvas);
    QFETCH(QTransform, transform);
    QFETCH(QRegion, clip);
    QFETCH(QRectF, square);
    QFETCH(double, penWidth);
    QFETCH(QColor, colour);

    const auto draw = [&](const QRectF& circle, const QColor& shade, bool kept) {
        QImage image = testsupport::patterned(QImage::Format(format), canvas);
        QPainter painter(&image);
        painter.setTransform(transform);
        if (!clip.isEmpty())
            painter.setClipRegion(clip);
        const QPen pen = penOf(shade, penWidth);
        if (kept) {
            keptring::drawCircle(&painter, circle, pen);
        } else {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
        }
        painter.end();
        return image;
    };

    // Circles kept first that differ only in colour or by a fraction of a pixel must not stand in for this one.
    for (int time = 0; time < 2; ++time) {
        draw(square, QColor(20, 200, 250), true);
        draw(square.translated(0.25, 0), colour, true);
    }

    const QImage expected = draw(square, colour, false);
    QVERIFY(expected != testsupport::patterned(QImage::Format(format), canvas)
            || !QRectF(QPointF(), canvas).intersects(transform.mapRect(square)));
    // Stroked the first time, kept the second, and laid from what was kept after that.
    for (int time = 0; time < 3; ++time)
        QCOMPARE(draw(square, colour, true), expected);
}

VESPERA_TEST_MAIN(TestKeptRing)
#include "tst_keptring.moc"
