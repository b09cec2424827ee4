/*
 * Runs known painting through QPainter on a RecordingDevice and checks the PaintOp entries read
 * back from it. Each test keeps its painter in an inner block, so painting has ended before
 * device.ops() is called. The tests pick operations by kind and compare their geometry and the
 * painter state stored beside them: pen, brush, hints, transform and clip. The last two tests set
 * the device against a QImage instead, one by replaying a recorded script pixel for pixel, the
 * other by comparing where text is laid out.
 */
#include "support/recordingdevice.h"
#include "support/testmain.h"

#include <QConicalGradient>
#include <QRadialGradient>

using testsupport::PaintOp;
using testsupport::RecordingDevice;

// The recording device is what the face tests trust, so it is checked here
// against what QPainter hands a paint engine and against real pixels.
class TestRecordingDevice : public QObject
{
    Q_OBJECT

private slots:
    void integerLinesKeepPenTransformAndHints();
    void fillRectArrivesAsRectWithoutPen();
    void pieArrivesAsClosedPath();
    // Qt Test finds this by its _data suffix and runs textRecordsItsRectangleAsClip() once for
    // each row it adds.
    void textRecordsItsRectangleAsClip_data();
    void textRecordsItsRectangleAsClip();
    void fittingTextMatchesItsReference();
    void clipFollowsSaveAndRestore();
    void gradientBrushIsKept();
    void replayMatchesDirectPainting();
    void devicePaintsTextLikeAnImage();
};

// One line goes through the QLine overload and one through QLineF, so the integer flag must tell
// them apart while both report their geometry as QLineF.
void TestRecordingDevice::integerLinesKeepPenTransformAndHints()
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(10, 20, 30));
        pen.setWidthF(18.28);
        painter.setPen(pen);
        // The later rotate() applies to points before this translation, so the lines turn around
        // (960, 540).
        painter.translate(QPointF(960, 540));
        painter.rotate(90);
        painter.drawLine(QLine(409, 0, 454, 0));
        painter.drawLine(QLineF(0.5, 0, 1.5, 0));
    }
    const QVector<PaintOp> lines = device.ops(PaintOp::Line);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].integer);
    QVERIFY(!lines[1].integer);
    VESPERA_FUZZY_COMPARE(lines[0].line, QLineF(409, 0, 454, 0));
    VESPERA_FUZZY_COMPARE(lines[1].line, QLineF(0.5, 0, 1.5, 0));
    QCOMPARE(lines[0].state.pen.color(), QColor(10, 20, 30));
    VESPERA_FUZZY_COMPARE(lines[0].state.pen.widthF(), 18.28);
    QVERIFY(lines[0].state.hints.testFlag(QPainter::Antialiasing));
    VESPERA_FUZZY_COMPARE(testsupport::rotationDegrees(lines[0].state.transform), 90.0);
    // The line itself stays in logical coordinates and the transform is kept beside it. Turning
    // (409, 0) by 90 degrees gives (0, 409) with y pointing down, and adding (960, 540) gives
    // (960, 949).
    VESPERA_FUZZY_COMPARE(lines[0].state.transform.map(QPointF(409, 0)), QPointF(960, 949));
}

void TestRecordingDevice::fillRectArrivesAsRectWithoutPen()
{
    RecordingDevice device(QSize(200, 100));
    {
        QPainter painter(&device);
        painter.fillRect(QRectF(1.5, 2, 30, 40), QColor(Qt::red));
        // Drawn with the painter's default pen and brush, to show that the fill's missing pen and
        // red brush do not leak into later operations.
        painter.drawRect(QRectF(0, 0, 10, 10));
    }
    const QVector<PaintOp> rects = device.ops(PaintOp::Rect);
    QCOMPARE(rects.size(), 2);
    VESPERA_FUZZY_COMPARE(rects[0].rect, QRectF(1.5, 2, 30, 40));
    QCOMPARE(rects[0].state.pen.style(), Qt::NoPen);
    QCOMPARE(rects[0].state.brush.style(), Qt::SolidPattern);
    QCOMPARE(rects[0].state.brush.color(), QColor(Qt::red));
    // The painter's own pen and brush come back after the fill.
    QCOMPARE(rects[1].state.pen.style(), Qt::SolidLine);
    QCOMPARE(rects[1].state.brush.style(), Qt::NoBrush);
}

void TestRecordingDevice::pieArrivesAsClosedPath()
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        // Angles are in sixteenths of a degree: 1440 is 90 degrees, which is 12 o'clock, and -1440
        // sweeps a quarter turn clockwise. The rectangle's centre is 109 + 211 = 320 and 59 + 211
        // = 270.
        painter.drawPie(QRectF(109, 59, 422, 422), 1440, -1440);
    }
    const QVector<PaintOp> paths = device.ops(PaintOp::Path);
    QCOMPARE(paths.size(), 1);
    const QPainterPath& path = paths[0].path;
    VESPERA_FUZZY_COMPARE(testsupport::pathStart(path), QPointF(320, 270));
    VESPERA_FUZZY_COMPARE(testsupport::pathEnd(path), QPointF(320, 270));
    // Centre, line to 12 o'clock, quarter arc to 3 o'clock, closing line.
    const QVector<QLineF> lines = testsupport::pathLines(path);
    QVERIFY(!lines.isEmpty());
    VESPERA_FUZZY_COMPARE(lines.first(), QLineF(320, 270, 320, 59));
    // Only the upper right quarter is covered: from the centre (320, 270) one radius of 211 to the
    // right and 211 up to y = 59.
    VESPERA_FUZZY_COMPARE(path.boundingRect(), QRectF(320, 59, 211, 211));
}

void TestRecordingDevice::textRecordsItsRectangleAsClip_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("whole pixels") << QRectF(0, 540, 1920, 540);
    // Rounding the clip to whole pixels would shift these edges by half a pixel.
    QTest::newRow("half pixels") << QRectF(0, 540.5, 1920, 540.5);
}

void TestRecordingDevice::textRecordsItsRectangleAsClip()
{
    QFETCH(QRectF, rect);
    RecordingDevice device;
    QFont font;
    font.setPixelSize(900); // taller than the rectangle, so QPainter clips
    {
        QPainter painter(&device);
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("12:34"), nullptr);
        // A second operation after the text, whose state shows whether the text's clip is still
        // set.
        painter.drawLine(QLineF(0, 0, 1, 1));
    }
    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("12:34"));
    QCOMPARE(texts[0].font.pixelSize(), 900);
    // No transform is set, so the clip in device coordinates and the one in logical coordinates
    // are the same rectangle.
    VESPERA_FUZZY_COMPARE(texts[0].clipRect(), rect);
    VESPERA_FUZZY_COMPARE(texts[0].logicalClipRect(), rect);
    VESPERA_FUZZY_COMPARE(texts[0].textBox().center().x(), rect.center().x());
    // The clip is dropped again once drawText returns.
    QVERIFY(!device.ops(PaintOp::Line).first().state.clipEnabled);
}

// The default font fits the rectangle, so unlike the test above no clip is expected and the text's
// place has to be checked by its position.
void TestRecordingDevice::fittingTextMatchesItsReference()
{
    RecordingDevice device;
    const QRectF rect(0, 540.5, 1920, 540.5);
    {
        QPainter painter(&device);
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("12:34"), nullptr);
    }
    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    QCOMPARE(texts.size(), 1);
    QVERIFY(!texts[0].state.clipEnabled);
    VESPERA_FUZZY_COMPARE(texts[0].textBox().center().x(), rect.center().x());
    // The box may sit up to two pixels off the middle vertically; the exact position is checked
    // against the reference below.
    QVERIFY(qAbs(texts[0].textBox().center().y() - rect.center().y()) < 2.0);
    const QVector<PaintOp> reference =
        device.referenceText(rect, Qt::AlignCenter, QStringLiteral("12:34"), texts[0].state.font);
    QCOMPARE(reference.size(), 1);
    VESPERA_FUZZY_COMPARE(texts[0].position, reference[0].position);
    // The same text laid out one pixel lower must give another position, which proves that the
    // comparison above can fail.
    const QVector<PaintOp> elsewhere = device.referenceText(rect.translated(0, 1), Qt::AlignCenter,
                                                            QStringLiteral("12:34"), texts[0].state.font);
    QVERIFY(!testsupport::fuzzyEqual(texts[0].position, elsewhere[0].position));
}

void TestRecordingDevice::clipFollowsSaveAndRestore()
{
    RecordingDevice device(QSize(200, 200));
    {
        QPainter painter(&device);
        painter.setClipRect(QRectF(10, 10, 100, 100));
        painter.save();
        painter.translate(50, 0);
        painter.setClipRect(QRectF(0, 20, 100, 100), Qt::IntersectClip);
        painter.drawPoint(QPointF(1, 1));
        painter.restore();
        painter.drawPoint(QPointF(2, 2));
        painter.setClipping(false);
        painter.drawPoint(QPointF(3, 3));
    }
    const QVector<PaintOp> points = device.ops(PaintOp::Point);
    QCOMPARE(points.size(), 3);
    // The second clip is (50, 20) to (150, 120) once translated. Cut with (10, 10) to (110, 110)
    // it leaves (50, 20) to (110, 110), so 60 by 90. Logically that is the same area moved back by
    // 50 to x = 0.
    VESPERA_FUZZY_COMPARE(points[0].clipRect(), QRectF(50, 20, 60, 90));
    VESPERA_FUZZY_COMPARE(points[0].logicalClipRect(), QRectF(0, 20, 60, 90));
    // restore() has to bring back the wider clip as well as the transform.
    VESPERA_FUZZY_COMPARE(points[1].clipRect(), QRectF(10, 10, 100, 100));
    QVERIFY(points[1].state.transform.isIdentity());
    QVERIFY(!points[2].state.clipEnabled);
}

void TestRecordingDevice::gradientBrushIsKept()
{
    RecordingDevice device(QSize(100, 100));
    {
        QPainter painter(&device);
        QRadialGradient gradient(QPointF(50, 40), 30);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::blue);
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(20, 10, 60, 60));
    }
    const QVector<PaintOp> ellipses = device.ops(PaintOp::Ellipse);
    QCOMPARE(ellipses.size(), 1);
    const QGradient* gradient = ellipses[0].state.brush.gradient();
    // QVERIFY leaves the test on a null pointer, so the next lines can read through it.
    QVERIFY(gradient);
    QCOMPARE(gradient->type(), QGradient::RadialGradient);
    // The cast relies on the type check above, which ends the test if the brush holds another kind
    // of gradient.
    const auto* radial = static_cast<const QRadialGradient*>(gradient);
    VESPERA_FUZZY_COMPARE(radial->center(), QPointF(50, 40));
    VESPERA_FUZZY_COMPARE(radial->radius(), 30.0);
    QCOMPARE(gradient->stops().size(), 2);
    QCOMPARE(gradient->stops().last().second, QColor(Qt::blue));
}

namespace {

// A little of everything the faces use: antialiased rotated lines, ellipses,
// pies, arcs as paths, fills, a gradient and a clip.
void paintScript(QPainter* painter)
{
    painter->fillRect(QRectF(0, 0, 400, 300), QColor(20, 30, 40));
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(200, 100, 50));
    pen.setWidthF(7.3);
    painter->setPen(pen);
    // Keeps the translation and rotation to this one line; what follows is placed in plain image
    // coordinates.
    painter->save();
    painter->translate(QPointF(200, 150));
    painter->rotate(37);
    painter->drawLine(QLine(-10, 0, 90, 0));
    painter->restore();
    painter->setPen(QColor(Qt::white));
    painter->setBrush(QBrush(QColor(0, 200, 0), Qt::SolidPattern));
    // -2000 sixteenths are -125 degrees, so the pie runs clockwise past 3 o'clock and does not end
    // on an axis.
    painter->drawPie(QRectF(10, 10, 120, 120), 1440, -2000);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(150.5, 20.25, 100, 80));
    QPainterPath ring(QPointF(320, 40));
    ring.arcTo(QRectF(270, 40, 100, 100), 90, -200);
    // The outer arc ends at 90 - 200 = -110 degrees. The inner one starts at that angle and sweeps
    // 200 back to 90, which makes an open band 20 pixels wide around (320, 90).
    ring.arcTo(QRectF(290, 60, 60, 60), -110, 200);
    painter->setBrush(QColor(Qt::yellow));
    painter->drawPath(ring);
    QLinearGradient gradient(QPointF(0, 200), QPointF(400, 300));
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    // Set last because it is not lifted again. It cuts the gradient fill below to x 20 to 320 and
    // y 180 to 280.
    painter->setClipRect(QRectF(20, 180, 300, 100));
    painter->fillRect(QRectF(0, 160, 400, 140), gradient);
}

} // namespace

void TestRecordingDevice::replayMatchesDirectPainting()
{
    QImage direct(400, 300, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so both images get the same black start before they are
    // compared.
    direct.fill(Qt::black);
    {
        QPainter painter(&direct);
        paintScript(&painter);
    }
    RecordingDevice device(QSize(400, 300));
    {
        QPainter painter(&device);
        paintScript(&painter);
    }
    QImage replayed(400, 300, QImage::Format_RGB32);
    replayed.fill(Qt::black);
    {
        QPainter painter(&replayed);
        testsupport::replay(&painter, device.ops());
    }
    // The images must be equal in every pixel, so a lost pen width, hint, transform or clip that
    // changes the picture shows up here.
    QCOMPARE(replayed, direct);
}

void TestRecordingDevice::devicePaintsTextLikeAnImage()
{
    // Same resolution as the off-screen image, so text is laid out alike.
    QImage image(640, 200, QImage::Format_RGB32);
    RecordingDevice device(QSize(640, 200));
    // The font size is set in pixels, but other layout measures can depend on the resolution, so
    // it is compared before any text is.
    QCOMPARE(device.logicalDpiY(), image.logicalDpiY());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    QRectF imageBox;
    {
        QPainter painter(&image);
        painter.setFont(font);
        // The image's pixels are not looked at, which is why it is never filled; only the box that
        // drawText reports is used.
        painter.drawText(QRectF(0, 0, 640, 200), Qt::AlignCenter, QStringLiteral("2024"), &imageBox);
    }
    {
        QPainter painter(&device);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 640, 200), Qt::AlignCenter, QStringLiteral("2024"), nullptr);
    }
    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    QCOMPARE(texts.size(), 1);
    VESPERA_FUZZY_COMPARE(texts[0].textBox().width(), imageBox.width());
    VESPERA_FUZZY_COMPARE(texts[0].textBox().left(), imageBox.left());
}

VESPERA_TEST_MAIN(TestRecordingDevice)
#include "tst_recordingdevice.moc"
