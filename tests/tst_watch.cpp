/*
 * Checks the analogue watch drawing at two levels: the line operations a recording device
 * captures, and the pixels of a rendered frame. Tests reach the painting code either through a
 * face object, after pinning the clock to a known moment, or by handing a rectangle and a time
 * straight to the static drawing call. Recorded lines are in the rotated painter's own
 * coordinates, so lengths are compared directly and angles by mapping points through the recorded
 * transform. The tests rely on paint order: operations 0 to 11 are the marks, 12 the hour hand and
 * 13 the minute hand.
 */
#include "clock/clockreading.h"
#include "faces/qtvisualwatch.h"
#include "support/facerendering.h"
#include "support/testmain.h"

#include <QtMath>

#include <limits>

using testsupport::PaintOp;
using testsupport::RecordingDevice;

namespace {

// The date only fills out the QDateTime that pinning needs; drawWatch takes a bare QTime, so no
// expected value depends on it.
const QDate kDay(2024, 5, 17);

// Where a point of the rotated line lands on the image.
QPointF onImage(const PaintOp& op, const QPointF& point)
{
    return op.state.transform.map(point);
}

// The point at a distance from the centre at an angle (clockwise from 3 o'clock).
QPointF polar(const QPointF& centre, qreal radius, qreal degrees)
{
    // Image y grows downwards, so a positive sine moves the point down and angles run clockwise:
    // 90 degrees lies below the centre, -90 above it.
    const qreal a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * qCos(a), radius * qSin(a));
}

QVector<PaintOp> recordWatch(const QRectF& rect, const QTime& time)
{
    // The device reaches from the origin to the rectangle's far corner, so a rectangle at (100,
    // 50) sized 200 x 200 gets 300 x 250. The lower bound of 1 keeps the size positive for empty
    // rectangles.
    RecordingDevice device(QSize(qMax(1, qCeil(rect.right())), qMax(1, qCeil(rect.bottom()))));
    {
        // The inner scope ends the painter before the operations are read and the device goes
        // away.
        QPainter painter(&device);
        QtVisualWatch::drawWatch(&painter, rect, time, testsupport::probe::value1, testsupport::probe::value2);
    }
    return device.ops();
}

} // namespace

class TestWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workedExample();
    void geometryFollowsShorterSide_data();
    void geometryFollowsShorterSide();
    void handAngles_data();
    void handAngles();
    void secondsDoNotChangeThePicture();
    void invalidColoursDrawBlack();
    void oddRectanglesStillDraw_data();
    void oddRectanglesStillDraw();
    void renderedFrameAgrees();
};

void TestWatch::init()
{
    testsupport::setProbeSettings();
}

void TestWatch::cleanup()
{
    // Qt Test runs this after each test function and data row, also after a failed check, so a
    // pinned time cannot leak into the next one.
    clockreading::unpin();
}

void TestWatch::workedExample()
{
    clockreading::pin(QDateTime(kDay, QTime(10, 30)));
    QtVisualWatch face(nullptr);
    RecordingDevice device;
    testsupport::recordFace(face, device);

    // Twelve marks, then the hour hand, then the minute hand over it; nothing else.
    const QVector<PaintOp>& ops = device.ops();
    QCOMPARE(ops.size(), 14);
    QCOMPARE(device.count(PaintOp::Line), 14);
    const QPointF centre(960, 540);
    for (int i = 0; i < 12; ++i) {
        const PaintOp& mark = ops[i];
        QVERIFY2(mark.integer, "marks are whole-pixel QLines");
        // With r = 0.4 x 1080 = 432 the mark spans r - t to r + t, where t = r / 20 + 1 = 22.6.
        // That is 409.4 to 454.6, cut to whole pixels.
        VESPERA_FUZZY_COMPARE(mark.line, QLineF(409, 0, 454, 0));
        QCOMPARE(mark.state.pen.color(), testsupport::probe::value1);
        VESPERA_FUZZY_COMPARE(mark.state.pen.widthF(), 18.28);
        QCOMPARE(mark.state.pen.style(), Qt::SolidLine);
        QCOMPARE(mark.state.pen.capStyle(), Qt::SquareCap);
        QVERIFY(mark.state.hints.testFlag(QPainter::Antialiasing));
        VESPERA_FUZZY_COMPARE(onImage(mark, QPointF(0, 0)), centre);
        // The origin and one point along the line together fix position and direction. Mark i sits
        // at 30 x i degrees, so the first is at 3 o'clock and the fourth, at 90 degrees, at 6
        // o'clock.
        VESPERA_FUZZY_COMPARE(onImage(mark, QPointF(100, 0)), polar(centre, 100, 30 * i));
    }
    const PaintOp& hour = ops[12];
    QVERIFY(hour.integer);
    VESPERA_FUZZY_COMPARE(hour.line, QLineF(-43, 0, 260, 0));
    QCOMPARE(hour.state.pen.color(), testsupport::probe::value2);
    VESPERA_FUZZY_COMPARE(hour.state.pen.widthF(), 11.8);
    // Half past ten is 10.5 hours of 30 degrees, 315 from the top; less 90 to count from 3 o'clock
    // gives 225.
    VESPERA_FUZZY_COMPARE(onImage(hour, QPointF(100, 0)), polar(centre, 100, 225));

    const PaintOp& minute = ops[13];
    QVERIFY(minute.integer);
    VESPERA_FUZZY_COMPARE(minute.line, QLineF(-43, 0, 346, 0));
    QCOMPARE(minute.state.pen.color(), testsupport::probe::value2);
    QCOMPARE(minute.state.pen.capStyle(), Qt::SquareCap);
    VESPERA_FUZZY_COMPARE(minute.state.pen.widthF(), 9.64);
    // 90 degrees: straight down.
    VESPERA_FUZZY_COMPARE(onImage(minute, QPointF(346, 0)), QPointF(960, 886));
}

void TestWatch::geometryFollowsShorterSide_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QLineF>("mark");
    QTest::addColumn<QLineF>("hourHand");
    QTest::addColumn<QLineF>("minuteHand");
    QTest::addColumn<qreal>("markPen");
    QTest::addColumn<qreal>("hourPen");
    QTest::addColumn<qreal>("minutePen");

    // r = 432
    QTest::newRow("1920 x 1080") << QRectF(0, 0, 1920, 1080) << QPointF(960, 540) << QLineF(409, 0, 454, 0)
                                 << QLineF(-43, 0, 260, 0) << QLineF(-43, 0, 346, 0) << 18.28 << 11.8 << 9.64;
    // A tall window follows the width: r = 0.4 x 1080 = 432 again, centred.
    QTest::newRow("1080 x 1920") << QRectF(0, 0, 1080, 1920) << QPointF(540, 960) << QLineF(409, 0, 454, 0)
                                 << QLineF(-43, 0, 260, 0) << QLineF(-43, 0, 346, 0) << 18.28 << 11.8 << 9.64;
    // r = 160, t = 9
    QTest::newRow("400 x 1000") << QRectF(0, 0, 400, 1000) << QPointF(200, 500) << QLineF(151, 0, 169, 0)
                                << QLineF(-16, 0, 97, 0) << QLineF(-16, 0, 129, 0) << 7.4 << 5.0 << 4.2;
    // r = 95: the tail -9.5 truncates towards the centre, to -9; t = 5.75 gives 89.25 and 100.75.
    QTest::newRow("r = 95") << QRectF(0, 0, 300, 237.5) << QPointF(150, 118.75) << QLineF(89, 0, 100, 0)
                            << QLineF(-9, 0, 58, 0) << QLineF(-9, 0, 77, 0) << 4.8 << 3.375 << 2.9;
    // A rectangle off the origin draws the watch of its own size, r = 0.4 x 200 = 80, at its own centre.
    QTest::newRow("moved rectangle") << QRectF(100, 50, 200, 200) << QPointF(200, 150) << QLineF(75, 0, 85, 0)
                                     << QLineF(-8, 0, 49, 0) << QLineF(-8, 0, 65, 0) << 4.2 << 3.0 << 2.6;
}

void TestWatch::geometryFollowsShorterSide()
{
    QFETCH(QRectF, rect);
    QFETCH(QPointF, centre);
    QFETCH(QLineF, mark);
    QFETCH(QLineF, hourHand);
    QFETCH(QLineF, minuteHand);
    QFETCH(qreal, markPen);
    QFETCH(qreal, hourPen);
    QFETCH(qreal, minutePen);

    // The time is arbitrary here: the hands' angles live in the transform, so the recorded lines
    // are the same at any hour.
    const QVector<PaintOp> ops = recordWatch(rect, QTime(3, 0));
    QCOMPARE(ops.size(), 14);
    for (int i = 0; i < 12; ++i) {
        VESPERA_FUZZY_COMPARE(ops[i].line, mark);
        VESPERA_FUZZY_COMPARE(ops[i].state.pen.widthF(), markPen);
        VESPERA_FUZZY_COMPARE(onImage(ops[i], QPointF(0, 0)), centre);
    }
    VESPERA_FUZZY_COMPARE(ops[12].line, hourHand);
    VESPERA_FUZZY_COMPARE(ops[12].state.pen.widthF(), hourPen);
    VESPERA_FUZZY_COMPARE(ops[13].line, minuteHand);
    VESPERA_FUZZY_COMPARE(ops[13].state.pen.widthF(), minutePen);
    VESPERA_FUZZY_COMPARE(onImage(ops[13], QPointF(0, 0)), centre);
}

void TestWatch::handAngles_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qreal>("hourAngle");
    QTest::addColumn<qreal>("minuteAngle");

    QTest::newRow("10:30") << QTime(10, 30) << 225.0 << 90.0;
    QTest::newRow("12:00 up") << QTime(12, 0) << -90.0 << -90.0;
    QTest::newRow("00:00 up") << QTime(0, 0) << -90.0 << -90.0;
    QTest::newRow("12:30") << QTime(12, 30) << -75.0 << 90.0;
    QTest::newRow("00:30") << QTime(0, 30) << -75.0 << 90.0;
    QTest::newRow("03:00") << QTime(3, 0) << 0.0 << -90.0;
    QTest::newRow("15:00") << QTime(15, 0) << 0.0 << -90.0;
    // The hour hand follows whole minutes: 11 h 59 min is 359.5 degrees from the top, hence 269.5.
    // The minute hand stays at 59 x 6 - 90 = 264, with nothing added for the seconds.
    QTest::newRow("23:59:59.999") << QTime(23, 59, 59, 999) << 269.5 << 264.0;
    QTest::newRow("06:15") << QTime(6, 15) << 97.5 << 0.0;
}

void TestWatch::handAngles()
{
    QFETCH(QTime, time);
    QFETCH(qreal, hourAngle);
    QFETCH(qreal, minuteAngle);

    // Through draw(), so the face reads the pinned clock.
    clockreading::pin(QDateTime(kDay, time));
    QtVisualWatch face(nullptr);
    RecordingDevice device;
    testsupport::recordFace(face, device);
    const QVector<PaintOp> lines = device.ops(PaintOp::Line);
    QCOMPARE(lines.size(), 14);
    const QPointF centre(960, 540);
    // Comparing mapped points instead of angles makes full turns irrelevant, so 15:00 matches 0
    // degrees whether the face rotates by 0 or by 360.
    VESPERA_FUZZY_COMPARE(onImage(lines[12], QPointF(200, 0)), polar(centre, 200, hourAngle));
    VESPERA_FUZZY_COMPARE(onImage(lines[13], QPointF(200, 0)), polar(centre, 200, minuteAngle));
}

void TestWatch::secondsDoNotChangeThePicture()
{
    const QVector<PaintOp> early = recordWatch(QRectF(0, 0, 1920, 1080), QTime(10, 30, 0, 0));
    const QVector<PaintOp> late = recordWatch(QRectF(0, 0, 1920, 1080), QTime(10, 30, 59, 999));
    QCOMPARE(late.size(), early.size());
    for (int i = 0; i < early.size(); ++i) {
        QCOMPARE(testsupport::describe(late[i]), testsupport::describe(early[i]));
        QVERIFY(late[i].state.transform == early[i].state.transform);
    }
    // One minute later the minute hand must have turned, from 90 to 96 degrees, which shows that
    // the transform comparison above can tell pictures apart.
    const QVector<PaintOp> next = recordWatch(QRectF(0, 0, 1920, 1080), QTime(10, 31));
    QVERIFY(!(next[13].state.transform == early[13].state.transform));
}

void TestWatch::invalidColoursDrawBlack()
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        QtVisualWatch::drawWatch(&painter, device.rect(), QTime(1, 2), QColor(), QColor());
    }
    for (const PaintOp& op : device.ops())
        QCOMPARE(op.state.pen.color(), QColor(Qt::black));
}

void TestWatch::oddRectanglesStillDraw_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("tail");
    QTest::addColumn<int>("head");

    // The minute hand's ends.
    QTest::newRow("empty") << QRectF(0, 0, 0, 0) << 0 << 1;
    QTest::newRow("one pixel") << QRectF(0, 0, 1, 1) << 0 << 1;
    // The smaller signed side, -400, sets r, so the hand points backwards: tail 16, head -128 + 1
    // = -127.
    QTest::newRow("negative size") << QRectF(0, 0, -400, -300) << 16 << -127; // r = -160
    QTest::newRow("far larger than the image") << QRectF(0, 0, 1e7, 1e7) << -400000 << 3200001;
    // Beyond int the ends stick at its limits, where a plain cast would be undefined.
    QTest::newRow("beyond int") << QRectF(0, 0, 1e12, 1e12) << std::numeric_limits<int>::min()
                                << std::numeric_limits<int>::max();
}

void TestWatch::oddRectanglesStillDraw()
{
    QFETCH(QRectF, rect);
    QFETCH(int, tail);
    QFETCH(int, head);

    // The size is fixed, not taken from the rectangle, since the rows include negative and
    // enormous ones.
    RecordingDevice device(QSize(200, 200));
    {
        QPainter painter(&device);
        QtVisualWatch::drawWatch(&painter, rect, QTime(10, 30), Qt::red, Qt::blue);
    }
    QCOMPARE(device.count(PaintOp::Line), 14);
    // Compared as recorded: rounding the int limits back to int would itself be undefined.
    QCOMPARE(device.ops().last().line, QLineF(tail, 0, head, 0));

    // And on a real image the painter copes as well.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Nothing is compared after this; the row passes if drawing returns. The painter is declared
    // after the image and so is destroyed before it.
    QPainter painter(&image);
    QtVisualWatch::drawWatch(&painter, rect, QTime(10, 30), Qt::red, Qt::blue);
}

void TestWatch::renderedFrameAgrees()
{
    clockreading::pin(QDateTime(kDay, QTime(10, 30)));
    QtVisualWatch face(nullptr);
    const QImage frame = testsupport::renderFrame(face);
    // Minute hand straight down, hour hand at 225 degrees, a mark at 3 o'clock.
    QCOMPARE(testsupport::pixelAt(frame, 960, 740), testsupport::probe::value2);
    const QPointF hourPoint = polar(QPointF(960, 540), 150, 225);
    QCOMPARE(testsupport::pixelAt(frame, qRound(hourPoint.x()), qRound(hourPoint.y())), testsupport::probe::value2);
    // 1392 is 960 + 432, the middle of the 3 o'clock mark; the next point, 440 above the centre,
    // falls within the top mark's 409 to 454.
    QCOMPARE(testsupport::pixelAt(frame, 1392, 540), testsupport::probe::value1);
    QCOMPARE(testsupport::pixelAt(frame, 960, 100), testsupport::probe::value1);
    // Nothing along 3 o'clock inside the marks, and nothing beyond the minute hand's end.
    QCOMPARE(testsupport::pixelAt(frame, 1160, 540), testsupport::probe::background);
    // 360 below the centre lies in the gap between the minute hand, which ends near 351 with its
    // square cap, and the 6 o'clock mark, whose cap begins near 400.
    QCOMPARE(testsupport::pixelAt(frame, 960, 900), testsupport::probe::background);
}

VESPERA_TEST_MAIN(TestWatch)
#include "tst_watch.moc"
