/*
 * Tests a face of six round gauges, where a ring sector grows clockwise from twelve o'clock and a
 * number stands in the middle. recordAt pins a moment, records a frame and hands back the ring
 * paths in grid order, to be compared with paths built here from known centres and radii. Other
 * tests call drawCircular directly with unusual cells, or render a frame and look at single pixels
 * found through polar. The fixed centres and radii hold only for a 1920 x 1080 frame, which the
 * recording and rendering helpers must produce by default.
 */
#include "clock/clockreading.h"
#include "faces/qtvisualcircular.h"
#include "support/facerendering.h"
#include "support/testmain.h"

#include <QtMath>

using testsupport::PaintOp;
using testsupport::RecordingDevice;

namespace {

// The cells of a 1920 x 1080 frame and their gauges' centres; the outline is 432 wide.
const QVector<QPointF> kCentres = {{320, 270}, {960, 270}, {1600, 270}, {320, 810}, {960, 810}, {1600, 810}};

// Painter paths take an arc's bounding box, and a square box makes the arc circular. A side of 422
// around (320, 270) gives (109, 59, 422, 422).
QRectF square(const QPointF& centre, qreal side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

// The ring sector of a 432-wide gauge as the face is to build it: from the top of
// the hole (151.2 truncated to 151 above the centre) around the 422 and 302.4 squares;
// the face's arcs are other curves along the same circles, which the toolkit's stray
// from by less than a tenth of a pixel.
QPainterPath ringPath(const QPointF& centre, qreal span)
{
    // The outline's 432 is 0.8 of the cell's shorter side, 540. The outer square is 5 smaller on
    // each side, 422, and the hole is 0.7 of the outline, 302.4.
    QPainterPath path(centre - QPointF(0, 151));
    // Qt measures arc angles counterclockwise from three o'clock, so 90 is twelve o'clock and a
    // negative sweep runs clockwise. arcTo first draws a line from the current point to the arc's
    // start, which makes the sector's straight edges.
    path.arcTo(square(centre, 422), 90, -span);
    // Starts where the outer arc ended and sweeps back, finishing at the top of the hole. With a
    // span of 90 it runs from 0 to 90.
    path.arcTo(square(centre, 302.4), 90 - span, span);
    return path;
}

QPointF polar(const QPointF& centre, qreal radius, qreal clockwiseFromTwelve)
{
    // Image y grows downwards, hence the minus before the cosine: 0 degrees points straight up and
    // 90 to the right.
    const qreal a = qDegreesToRadians(clockwiseFromTwelve);
    return centre + QPointF(radius * qSin(a), -radius * qCos(a));
}

// Returns only the ring paths, so an index matches kCentres. The caller's device keeps the whole
// recording for further checks, and the clock stays pinned until cleanup.
QVector<PaintOp> recordAt(const QDateTime& moment, RecordingDevice& device)
{
    clockreading::pin(moment);
    QtVisualCircular face(nullptr);
    testsupport::recordFace(face, device);
    return device.ops(PaintOp::Path);
}

} // namespace

class TestCircular : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workedExample();
    void spansInDegrees_data();
    void spansInDegrees();
    void spanIsNotTruncated();
    void zeroSpanIsARadialLine();
    void tallNarrowCell();
    void oddCellsStillDraw_data();
    void oddCellsStillDraw();
    void renderedFrameAgrees_data();
    void renderedFrameAgrees();
};

void TestCircular::init()
{
    testsupport::setProbeSettings();
}

void TestCircular::cleanup()
{
    clockreading::unpin();
}

// Follows one moment through the drawing order, the pens and brushes, the label position and the
// exact ring geometry.
void TestCircular::workedExample()
{
    RecordingDevice device;
    recordAt(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)), device);
    // Outline, ring, number for each of the six gauges, in grid order.
    const QVector<PaintOp>& ops = device.ops();
    QVector<PaintOp> gauge[6];
    // Starts at -1 so that an operation before the first ellipse fails the range check, as a
    // seventh ellipse does. The check also keeps the index inside gauge.
    int k = -1;
    for (const PaintOp& op : ops) {
        if (op.kind == PaintOp::Ellipse)
            ++k;
        QVERIFY(k >= 0 && k < 6);
        gauge[k].append(op);
    }
    QCOMPARE(k, 5);
    const QFont font = QtApplication::instance()->fontText();
    for (k = 0; k < 6; ++k) {
        // Outline, ring and at least one text item; a number may be split into several.
        QVERIFY(gauge[k].size() >= 3);
        const PaintOp& outline = gauge[k][0];
        const PaintOp& ring = gauge[k][1];
        QCOMPARE(outline.kind, PaintOp::Ellipse);
        VESPERA_FUZZY_COMPARE(outline.rect, square(kCentres[k], 432));
        QCOMPARE(outline.state.pen.color(), testsupport::probe::value1);
        VESPERA_FUZZY_COMPARE(outline.state.pen.widthF(), 1.5);
        QCOMPARE(outline.state.brush.style(), Qt::NoBrush);
        QVERIFY(outline.state.hints.testFlag(QPainter::Antialiasing));
        QCOMPARE(ring.kind, PaintOp::Path);
        QCOMPARE(ring.state.pen.color(), testsupport::probe::value2);
        VESPERA_FUZZY_COMPARE(ring.state.pen.widthF(), 1.0);
        QCOMPARE(ring.state.brush.style(), Qt::SolidPattern);
        QCOMPARE(ring.state.brush.color(), testsupport::probe::value2);
        QString text;
        for (int i = 2; i < gauge[k].size(); ++i) {
            QCOMPARE(gauge[k][i].kind, PaintOp::Text);
            QCOMPARE(gauge[k][i].state.pen.color(), testsupport::probe::text);
            QCOMPARE(gauge[k][i].state.brush.style(), Qt::NoBrush);
            QVERIFY(gauge[k][i].state.hints.testFlag(QPainter::TextAntialiasing));
            text += gauge[k][i].text;
        }
        const QRectF cell(kCentres[k].x() - 320, kCentres[k].y() - 270, 640, 540);
        // Laying out the same text in the full cell must put its first item at the same position,
        // so the number is centred on the cell and not on the ring's sector.
        VESPERA_FUZZY_COMPARE(gauge[k][2].position, device.referenceText(cell, 0x84, text, font).first().position);
    }
    // This gauge's ring measures the day of the year, while its number is the year itself.
    QCOMPARE(gauge[2].last().text, QStringLiteral("2024"));

    // Upper-left: start point (320, 119), straight up to the outer square's top at 59;
    // the hole's square is (168.8, 118.8, 302.4, 302.4), so the path ends at its top.
    const QPainterPath& day = gauge[0][1].path;
    VESPERA_FUZZY_COMPARE(testsupport::pathStart(day), QPointF(320, 119));
    VESPERA_FUZZY_COMPARE(testsupport::pathLines(day).first(), QLineF(320, 119, 320, 59));
    VESPERA_FUZZY_COMPARE(testsupport::pathEnd(day), QPointF(320, 118.8));
    QPainterPath expected(QPointF(320, 119));
    // Day 17 of 31 spans 197.4 degrees. The squares are written out here, so this check does not
    // depend on ringPath.
    expected.arcTo(QRectF(109, 59, 422, 422), 90, -360 * 17 / 31.0);
    expected.arcTo(QRectF(168.8, 118.8, 302.4, 302.4), 90 - 360 * 17 / 31.0, 360 * 17 / 31.0);
    VESPERA_OUTLINE_COMPARE(day, expected, 0.1);

    // At 15 minutes a quarter ring from 12 to 3 o'clock: out at 12, along the
    // outer circle to (1171, 810), in to (1111.2, 810), back to (960, 658.8).
    const QPainterPath& minutes = gauge[4][1].path;
    const QVector<QLineF> lines = testsupport::pathLines(minutes);
    // One line leads out at twelve o'clock and the other leads in where the sector ends; the rest
    // of the path is curves.
    QCOMPARE(lines.size(), 2);
    VESPERA_FUZZY_COMPARE(lines[1], QLineF(1171, 810, 1111.2, 810));
    VESPERA_FUZZY_COMPARE(testsupport::pathEnd(minutes), QPointF(960, 658.8));
    VESPERA_FUZZY_COMPARE(minutes.boundingRect(), QRectF(960, 599, 211, 211));
}

// Gauges 0 to 5 show day of the month, month, day of the year, hour, minute and second. The span
// is 360 times the value over its full count, so 23 hours give 360 * 23/24 = 345.
void TestCircular::spansInDegrees_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("gauge");
    QTest::addColumn<qreal>("span");

    const QTime noon(12, 0);
    QTest::newRow("day 1 of 31") << QDateTime(QDate(2024, 1, 1), noon) << 0 << 360 / 31.0;
    QTest::newRow("last day of month") << QDateTime(QDate(2023, 2, 28), noon) << 0 << 360.0;
    QTest::newRow("December") << QDateTime(QDate(2024, 12, 1), noon) << 1 << 360.0;
    QTest::newRow("year on 2 July 2023") << QDateTime(QDate(2023, 7, 2), noon) << 2 << 360 * 183 / 365.0;
    QTest::newRow("31 December leap year") << QDateTime(QDate(2024, 12, 31), noon) << 2 << 360.0;
    QTest::newRow("23 h") << QDateTime(QDate(2024, 5, 17), QTime(23, 0)) << 3 << 345.0;
    QTest::newRow("15 minutes") << QDateTime(QDate(2024, 5, 17), QTime(8, 15)) << 4 << 90.0;
    QTest::newRow("59 minutes") << QDateTime(QDate(2024, 5, 17), QTime(8, 59)) << 4 << 354.0;
    // The 999 milliseconds must not count: the span stays at 59 * 6 = 354 degrees.
    QTest::newRow("59 seconds") << QDateTime(QDate(2024, 5, 17), QTime(8, 0, 59, 999)) << 5 << 354.0;
}

void TestCircular::spansInDegrees()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, gauge);
    QFETCH(qreal, span);

    RecordingDevice device;
    const QVector<PaintOp> paths = recordAt(moment, device);
    QCOMPARE(paths.size(), 6);
    VESPERA_OUTLINE_COMPARE(paths[gauge].path, ringPath(kCentres[gauge], span), 0.1);
}

void TestCircular::spanIsNotTruncated()
{
    // Day 1 of 31: 11.61... degrees. The radial edge where the ring ends lies on that
    // angle, to the precision of the Bezier arcs (11 degrees would be 0.6 off).
    RecordingDevice device;
    const QVector<PaintOp> paths = recordAt(QDateTime(QDate(2024, 1, 1), QTime(12, 0)), device);
    QCOMPARE(paths.size(), 6);
    const QVector<QLineF> lines = testsupport::pathLines(paths[0].path);
    QCOMPARE(lines.size(), 2);
    const QPointF centre = kCentres[0];
    const qreal span = 360 / 31.0;
    // Dropping the fraction of 11.61 degrees would move this point by over 2 pixels at radius 211,
    // far beyond the tolerance.
    QVERIFY(QLineF(lines[1].p1(), polar(centre, 211, span)).length() < 0.1);
    QVERIFY(QLineF(lines[1].p2(), polar(centre, 151.2, span)).length() < 0.1);
    // QLineF::angle also counts counterclockwise from three o'clock, so about 78.39 turns into
    // 11.61 clockwise from twelve.
    const qreal angle = 90 - QLineF(centre, lines[1].p1()).angle();
    QVERIFY2(qAbs(angle - span) < 0.05, qPrintable(testsupport::describe(angle)));
}

// At midnight the hour, minute and second spans are 0. An arc without sweep adds no curve, so the
// path goes from the start point out to radius 211 and back to 151.2.
void TestCircular::zeroSpanIsARadialLine()
{
    RecordingDevice device;
    const QVector<PaintOp> paths = recordAt(QDateTime(QDate(2024, 5, 17), QTime(0, 0)), device);
    QCOMPARE(paths.size(), 6);
    for (int k = 3; k < 6; ++k) {
        const QPainterPath& path = paths[k].path;
        QCOMPARE(testsupport::pathElementTypes(path),
                 (QVector<QPainterPath::ElementType>{QPainterPath::MoveToElement, QPainterPath::LineToElement,
                                                     QPainterPath::LineToElement}));
        VESPERA_FUZZY_COMPARE(path.elementAt(1), kCentres[k] - QPointF(0, 211));
        VESPERA_FUZZY_COMPARE(path.elementAt(2), kCentres[k] - QPointF(0, 151.2));
        // The path encloses no area, so the brush paints nothing and only the pen can make it
        // visible.
        QCOMPARE(paths[k].state.pen.style(), Qt::SolidLine);
    }
    // The 1-pixel pen strokes it: half covered on either side of x = 960.
    QtVisualCircular face(nullptr);
    // recordAt's midnight is still pinned. Radius 180 above the minute gauge's centre lies on the
    // line, between 151.2 and 211.
    const QColor line = testsupport::pixelAt(testsupport::renderFrame(face), 960, 810 - 180);
    QCOMPARE(line.red(), 0);
    QVERIFY2(line.blue() > 80, qPrintable(line.name()));
}

void TestCircular::tallNarrowCell()
{
    RecordingDevice device(QSize(100, 400));
    {
        // The painter ends with this block, before the recording is read.
        QPainter painter(&device);
        QtVisualCircular::drawCircular(&painter, QRectF(0, 0, 100, 400), 3, 90, QtApplication::instance()->settings());
        // The ring's solid brush must not stay on the painter, where it could fill the outline of
        // a gauge drawn next.
        QCOMPARE(painter.brush().style(), Qt::NoBrush);
    }
    QCOMPARE(device.kinds().mid(0, 2), (QVector<PaintOp::Kind>{PaintOp::Ellipse, PaintOp::Path}));
    // d = 80: outline 80, outer 70, hole 56 (q = 28, start 28 above the centre).
    VESPERA_FUZZY_COMPARE(device.ops().first().rect, QRectF(10, 160, 80, 80));
    // The centre is (50, 200), so the start lies at 200 - 28 = 172. The width of 100 sets the
    // size, being the shorter side.
    QPainterPath expected(QPointF(50, 172));
    expected.arcTo(QRectF(15, 165, 70, 70), 90, -90);
    expected.arcTo(QRectF(22, 172, 56, 56), 0, 90);
    VESPERA_OUTLINE_COMPARE(device.ops()[1].path, expected, 0.1);
}

void TestCircular::oddCellsStillDraw_data()
{
    QTest::addColumn<QRectF>("cell");
    QTest::addColumn<double>("span");

    QTest::newRow("empty") << QRectF(0, 0, 0, 0) << 90.0;
    // By the usual proportions the outline is 6.4 wide, and taking 5 off each side makes the outer
    // square's size -3.6.
    QTest::newRow("smaller than the inset") << QRectF(0, 0, 8, 8) << 90.0;
    QTest::newRow("negative size") << QRectF(50, 50, -40, -30) << 360.0;
    QTest::newRow("far larger than the image") << QRectF(0, 0, 1e7, 1e7) << 200.0;
    QTest::newRow("beyond a full turn") << QRectF(0, 0, 100, 100) << 1e12;
}

// Asks only that one outline is recorded and that painting on an image completes; the shape itself
// is not checked for these cells.
void TestCircular::oddCellsStillDraw()
{
    QFETCH(QRectF, cell);
    QFETCH(double, span);

    const testsupport::Painting drawGauge = [&](QPainter* painter) {
        QtVisualCircular::drawCircular(painter, cell, 12, span, QtApplication::instance()->settings());
    };
    RecordingDevice device(QSize(200, 200));
    testsupport::record(device, drawGauge);
    QCOMPARE(device.count(PaintOp::Ellipse), 1);
    testsupport::paintOnImage(device.size(), drawGauge);
}

void TestCircular::renderedFrameAgrees_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("gauge");
    QTest::addColumn<qreal>("filledAt");
    QTest::addColumn<qreal>("emptyAt");

    // Angles clockwise from 12 o'clock: one inside the ring's sector, one outside (or -1).
    QTest::newRow("half-full seconds") << QDateTime(QDate(2024, 5, 17), QTime(8, 0, 30)) << 5 << 45.0 << 225.0;
    QTest::newRow("quarter minutes") << QDateTime(QDate(2024, 5, 17), QTime(8, 15)) << 4 << 45.0 << 135.0;
    QTest::newRow("full day ring") << QDateTime(QDate(2024, 1, 31), QTime(8, 0)) << 0 << 225.0 << -1.0;
}

void TestCircular::renderedFrameAgrees()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, gauge);
    QFETCH(qreal, filledAt);
    QFETCH(qreal, emptyAt);

    clockreading::pin(moment);
    QtVisualCircular face(nullptr);
    const QImage frame = testsupport::renderFrame(face);
    const QPointF centre = kCentres[gauge];
    const auto pixel = [&](qreal radius, qreal angle) {
        // Rounds to the nearest pixel, so the radii used below keep clear of blended edges.
        const QPoint p = polar(centre, radius, angle).toPoint();
        return testsupport::pixelAt(frame, p.x(), p.y());
    };
    // The ring runs from radius 151.2 to 211; the hole stays empty at every angle.
    QCOMPARE(pixel(181, filledAt), testsupport::probe::value2);
    QCOMPARE(pixel(100, filledAt), testsupport::probe::background);
    QCOMPARE(pixel(130, 180), testsupport::probe::background);
    // Between the ring's edge at 211 and the outline at 216, with both strokes about 2 pixels
    // away.
    QCOMPARE(pixel(213.5, filledAt), testsupport::probe::background); // the 5-pixel gap
    // A full ring has no empty angle, which its row marks with -1.
    if (emptyAt >= 0)
        QCOMPARE(pixel(181, emptyAt), testsupport::probe::background);
}

VESPERA_TEST_MAIN(TestCircular)
#include "tst_circular.moc"
