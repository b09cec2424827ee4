/*
 * Checks the pie face by recording the paint operations it issues and comparing them with shapes
 * rebuilt from expected numbers. recordAt pins the clock, draws a whole face into a recording
 * device and has gauges cut the flat stream of operations into one record per gauge, which the
 * tests then index by cell, row by row. Other tests call drawPie or draw directly, to choose the
 * cell or the rectangle themselves, and two read pixels of a rendered frame. The settings and the
 * pinned clock are shared state: init sets the first before a test and cleanup releases the second
 * after it.
 */
#include "clock/clockreading.h"
#include "faces/qtvisualpie.h"
#include "support/facerendering.h"
#include "support/recordedtext.h"
#include "support/testmain.h"

#include <QtMath>

using testsupport::PaintOp;
using testsupport::RecordingDevice;

namespace {

// One gauge as recorded: outline, slice, number.
struct RecordedGauge
{
    // The ellipse that opened this record; a new gauge begins wherever one turns up in the stream.
    PaintOp outline;
    // Stays a default PaintOp if no path follows the outline. A second path before the next
    // outline would overwrite the first, which only the comparison of device.kinds() in
    // workedExample would show.
    PaintOp slice;
    // A list, because one number may reach the engine as several text operations; textOf joins
    // them again.
    QVector<PaintOp> texts;
};

// Splits the face's operations at each outline; fails the check if anything else is drawn.
QVector<RecordedGauge> gauges(const RecordingDevice& device)
{
    QVector<RecordedGauge> result;
    for (const PaintOp& op : device.ops()) {
        // A path or text before the first ellipse, or an operation of another kind, ends in the
        // last branch and yields an empty list. Callers therefore check the size before they
        // index: a stray operation shows up there as 0 gauges instead of 6.
        if (op.kind == PaintOp::Ellipse)
            result.append(RecordedGauge{op, PaintOp(), {}});
        else if (op.kind == PaintOp::Path && !result.isEmpty())
            result.last().slice = op;
        else if (op.kind == PaintOp::Text && !result.isEmpty())
            result.last().texts.append(op);
        else
            return {};
    }
    return result;
}

QString textOf(const RecordedGauge& gauge)
{
    return testsupport::joinedText(gauge.texts);
}

// The path QPainter::drawPie builds, for comparing its shape with what reached the engine: the face's arcs
// are other curves along the same circle, which the toolkit's stray from by less than a tenth of a pixel.
QPainterPath piePath(const QRectF& square, int start, int span)
{
    QPainterPath path;
    // Starting at the centre makes arcTo add a straight line to the arc's first point, and
    // closeSubpath adds the one back, which gives a slice and not a bare arc.
    path.moveTo(square.center());
    // Angles come in sixteenths of a degree, counted from 3 o'clock with positive values
    // counterclockwise. A start of 1440 is 90 degrees, or 12 o'clock, and a span of -1440 runs
    // clockwise to 3 o'clock. Dividing by 16.0 keeps the fraction: -3158 becomes -197.375 degrees.
    path.arcTo(square, start / 16.0, span / 16.0);
    path.closeSubpath();
    return path;
}

// The cells of a 1920 x 1080 frame and their gauges' centres.
const QVector<QPointF> kCentres = {{320, 270}, {960, 270}, {1600, 270}, {320, 810}, {960, 810}, {1600, 810}};

QRectF square(const QPointF& centre, qreal side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

QVector<RecordedGauge> recordAt(const QDateTime& moment, RecordingDevice& device)
{
    // Pinned before the face is built and drawn, so neither step can see the real time. The pin
    // outlasts this function, and zeroSpanStillStrokes relies on that for its second face.
    clockreading::pin(moment);
    QtVisualPie face(nullptr);
    testsupport::recordFace(face, device);
    return gauges(device);
}

} // namespace

class TestPie : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workedExample();
    void spansInSixteenths_data();
    void spansInSixteenths();
    void numbers_data();
    void numbers();
    void zeroSpanStillStrokes();
    void numbersShrinkIntoTheirCell();
    void tallNarrowCell();
    void gridInsideRectangle();
    void oddCellsStillDraw_data();
    void oddCellsStillDraw();
    void renderedFrameAgrees();
};

void TestPie::init()
{
    // Qt Test calls this before each data row as well as before each plain test function, so a row
    // doesn't depend on the one before it for these settings.
    testsupport::setProbeSettings();
}

void TestPie::cleanup()
{
    // A failed check returns early from the test function, but cleanup still runs, so the pin is
    // released then too.
    clockreading::unpin();
}

void TestPie::workedExample()
{
    RecordingDevice device;
    const QVector<RecordedGauge> recorded = recordAt(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)), device);
    QCOMPARE(recorded.size(), 6);
    // The cell is 640 x 540, and the outline takes four fifths of the shorter side: 0.8 x 540 =
    // 432. Centred on (320, 270) it starts at 320 - 216 = 104 and 270 - 216 = 54. The slice's
    // square lies 5 pixels further in on each side, hence 422.
    VESPERA_FUZZY_COMPARE(recorded[0].outline.rect, QRectF(104, 54, 432, 432));
    // Day 17 of 31: 5760 x 17 / 31 = 3158.7 sixteenths, drawn as 3158.
    VESPERA_OUTLINE_COMPARE(recorded[0].slice.path, piePath(QRectF(109, 59, 422, 422), 1440, -3158), 0.1);
    // Within each gauge: outline, then slice, then the number over it.
    QVector<PaintOp::Kind> order;
    // The text count is taken from the recording itself, so the comparison below checks the order
    // of drawing and not how many operations a number needs.
    for (const RecordedGauge& gauge : recorded) {
        order << PaintOp::Ellipse << PaintOp::Path;
        for (int i = 0; i < gauge.texts.size(); ++i)
            order << PaintOp::Text;
    }
    QCOMPARE(device.kinds(), order);
    const QFont font = QtApplication::instance()->fontText();
    for (int k = 0; k < 6; ++k) {
        const RecordedGauge& gauge = recorded[k];
        // The outline: a 1.5-pixel ring of ColorValue1, unfilled, antialiased.
        VESPERA_FUZZY_COMPARE(gauge.outline.rect, square(kCentres[k], 432));
        QCOMPARE(gauge.outline.state.pen.color(), testsupport::probe::value1);
        VESPERA_FUZZY_COMPARE(gauge.outline.state.pen.widthF(), 1.5);
        QCOMPARE(gauge.outline.state.pen.style(), Qt::SolidLine);
        QCOMPARE(gauge.outline.state.pen.capStyle(), Qt::SquareCap);
        QCOMPARE(gauge.outline.state.brush.style(), Qt::NoBrush);
        QVERIFY(gauge.outline.state.hints.testFlag(QPainter::Antialiasing));
        // With no transform in force the recorded coordinates are device coordinates, so they can
        // be compared with the expected squares as they are.
        QVERIFY(gauge.outline.state.transform.isIdentity());
        // The slice: from the centre of the 422 square, filled and stroked in ColorValue2.
        VESPERA_FUZZY_COMPARE(testsupport::pathStart(gauge.slice.path), kCentres[k]);
        QCOMPARE(gauge.slice.state.pen.color(), testsupport::probe::value2);
        VESPERA_FUZZY_COMPARE(gauge.slice.state.pen.widthF(), 1.0);
        QCOMPARE(gauge.slice.state.brush.style(), Qt::SolidPattern);
        QCOMPARE(gauge.slice.state.brush.color(), testsupport::probe::value2);
        // The number: centred in the whole cell, in ColorText.
        QVERIFY(!gauge.texts.isEmpty());
        // The cell rebuilt from its centre: 1920 / 3 = 640 wide and 1080 / 2 = 540 high, so half
        // of each is taken off.
        const QRectF cell(kCentres[k].x() - 320, kCentres[k].y() - 270, 640, 540);
        // The device lays out the same string in the same cell and font, which gives the expected
        // position without writing font metrics into the test.
        const QVector<PaintOp> reference = device.referenceText(cell, 0x84, textOf(gauge), font);
        QCOMPARE(gauge.texts.size(), reference.size());
        VESPERA_FUZZY_COMPARE(gauge.texts[0].position, reference[0].position);
        QCOMPARE(gauge.texts[0].state.pen.color(), testsupport::probe::text);
        QVERIFY(gauge.texts[0].state.hints.testFlag(QPainter::TextAntialiasing));
        // The solid brush of the slice must no longer be set when the number is drawn.
        QCOMPARE(gauge.texts[0].state.brush.style(), Qt::NoBrush);
    }
    // At 15 minutes the minutes slice is a quarter disc from 12 to 3 o'clock.
    VESPERA_OUTLINE_COMPARE(recorded[4].slice.path, piePath(QRectF(749, 599, 422, 422), 1440, -1440), 0.1);
    // The box has the centre (960, 810) as its bottom left corner and the radius 211 as both
    // sides, so its top is 810 - 211 = 599. A slice running the other way would reach left to 749
    // instead.
    VESPERA_FUZZY_COMPARE(recorded[4].slice.path.boundingRect(), QRectF(960, 599, 211, 211));
}

void TestPie::spansInSixteenths_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("gauge");
    // In sixteenths of a degree, so a full circle is 5760; negative values run clockwise.
    QTest::addColumn<int>("span");

    const QTime noon(12, 0);
    // 5760 / 31 = 185.8..., drawn as whole sixteenths.
    QTest::newRow("day 1 of 31") << QDateTime(QDate(2024, 1, 1), noon) << 0 << -185;
    QTest::newRow("last day of month") << QDateTime(QDate(2024, 2, 29), noon) << 0 << -5760;
    // One month is 5760 / 12 = 480, and January already counts as one, not zero.
    QTest::newRow("January") << QDateTime(QDate(2024, 1, 15), noon) << 1 << -480;
    QTest::newRow("December") << QDateTime(QDate(2024, 12, 15), noon) << 1 << -5760;
    // Day 183 of 365: 5760 x 183 / 365 = 2887.9, cut to 2887 and not rounded up.
    QTest::newRow("year on 2 July 2023") << QDateTime(QDate(2023, 7, 2), noon) << 2 << -2887;
    // The divisor follows the length of the year: day 366 of 366 here and day 365 of 365 in the
    // next row both close the circle.
    QTest::newRow("31 December leap year") << QDateTime(QDate(2024, 12, 31), noon) << 2 << -5760;
    QTest::newRow("31 December") << QDateTime(QDate(2023, 12, 31), noon) << 2 << -5760;
    // An hour is 5760 / 24 = 240, so 23 hours give 5520 and the hours gauge never closes.
    QTest::newRow("23 h") << QDateTime(QDate(2024, 5, 17), QTime(23, 0)) << 3 << -5520;
    QTest::newRow("15 minutes") << QDateTime(QDate(2024, 5, 17), QTime(8, 15)) << 4 << -1440;
    QTest::newRow("59 minutes") << QDateTime(QDate(2024, 5, 17), QTime(8, 59)) << 4 << -5664;
    // The 999 milliseconds add nothing: 59 x 96 = 5664, the same as for 59 whole minutes.
    QTest::newRow("59 seconds") << QDateTime(QDate(2024, 5, 17), QTime(8, 0, 59, 999)) << 5 << -5664;
    QTest::newRow("midnight hours") << QDateTime(QDate(2024, 5, 17), QTime(0, 0)) << 3 << 0;
}

void TestPie::spansInSixteenths()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, gauge);
    QFETCH(int, span);

    RecordingDevice device;
    const QVector<RecordedGauge> recorded = recordAt(moment, device);
    QCOMPARE(recorded.size(), 6);
    // At radius 211 one sixteenth of a degree moves the arc's end by about 0.23 pixels, more than
    // the tolerance of 0.1.
    VESPERA_OUTLINE_COMPARE(recorded[gauge].slice.path, piePath(square(kCentres[gauge], 422), 1440, span), 0.1);
}

void TestPie::numbers_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                              << QStringList{"1", "1", "2024", "0", "0", "0"};
    // One millisecond before the year changes, no number may be rounded up to the next unit.
    QTest::newRow("last second of a year") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999))
                                           << QStringList{"31", "12", "2023", "23", "59", "59"};
    // Hours run to 23, and single digits carry no leading zero.
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 7, 4), QTime(13, 5, 9))
                               << QStringList{"4", "7", "2024", "13", "5", "9"};
}

void TestPie::numbers()
{
    QFETCH(QDateTime, moment);
    QFETCH(QStringList, texts);

    RecordingDevice device;
    const QVector<RecordedGauge> recorded = recordAt(moment, device);
    QCOMPARE(recorded.size(), 6);
    QStringList shown;
    for (const RecordedGauge& gauge : recorded)
        shown.append(textOf(gauge));
    QCOMPARE(shown, texts);
}

void TestPie::zeroSpanStillStrokes()
{
    RecordingDevice device;
    const QVector<RecordedGauge> recorded = recordAt(QDateTime(QDate(2024, 5, 17), QTime(0, 0)), device);
    QCOMPARE(recorded.size(), 6);
    // Only the three time gauges can have an empty slice, since days and months count from 1.
    for (int k = 3; k < 6; ++k) {
        const QPainterPath& path = recorded[k].slice.path;
        // Centre, 12 o'clock, back: a radial line that the 1-pixel pen strokes.
        QCOMPARE(testsupport::pathElementTypes(path),
                 (QVector<QPainterPath::ElementType>{QPainterPath::MoveToElement, QPainterPath::LineToElement,
                                                     QPainterPath::LineToElement}));
        // The line ends on the rim, half of 422 straight above the centre.
        VESPERA_FUZZY_COMPARE(path.elementAt(1), kCentres[k] - QPointF(0, 211));
        QCOMPARE(recorded[k].slice.state.pen.style(), Qt::SolidLine);
    }
    // The clock is still pinned to midnight, so this face has the same empty minutes slice. The
    // temporary QScopedPointer owns the face until the statement ends, which is after the frame is
    // rendered.
    const QImage frame = testsupport::renderFrame(*QScopedPointer<QtVisualPie>(new QtVisualPie(nullptr)));
    // Half covered on either side of x = 960, the line shows in ColorValue2 between centre and rim.
    const QColor line = testsupport::pixelAt(frame, 960, 700);
    QCOMPARE(line.red(), 0);
    QCOMPARE(line.green(), 0);
    // Antialiasing mixes the line with the background, so only a lower bound on blue is asked for.
    // The pixel at y = 700 lies between the rim at 599 and the centre at 810.
    QVERIFY2(line.blue() > 80, qPrintable(line.name()));
}

void TestPie::numbersShrinkIntoTheirCell()
{
    QFont huge(QStringLiteral("DejaVu Sans"));
    // Taller than the 540-pixel cell, so the face can't use the font at its set size.
    huge.setPixelSize(700);
    // Must come before recordAt, because the face draws with the font set at that time.
    QtApplication::instance()->setFontText(huge);
    RecordingDevice device;
    const QVector<RecordedGauge> recorded = recordAt(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)), device);
    QCOMPARE(recorded.size(), 6);
    for (int k = 0; k < 6; ++k) {
        // Wholly inside the cell, smaller where it would not fit (the year always), and still about centred.
        const QRectF cell(kCentres[k].x() - 320, kCentres[k].y() - 270, 640, 540);
        const QRectF ink = testsupport::inkBox(recorded[k].texts, device);
        QVERIFY2(cell.contains(ink), qPrintable(testsupport::describe(ink)));
        const qreal height = testsupport::lineHeight(recorded[k].texts.first().font, device);
        QVERIFY(height <= testsupport::lineHeight(huge, device));
        // A short number may keep a larger size than the year, so a real reduction is demanded
        // only of the year's four digits.
        if (k == 2)
            QVERIFY(height < testsupport::lineHeight(huge, device));
        // The ink box follows the glyph shapes and not the line they sit in, so it needn't be
        // centred exactly. The slack is 5 percent: 32 pixels across and 27 down.
        QVERIFY2(qAbs(ink.center().x() - cell.center().x()) < 0.05 * cell.width(), qPrintable(testsupport::describe(ink)));
        QVERIFY2(qAbs(ink.center().y() - cell.center().y()) < 0.05 * cell.height(), qPrintable(testsupport::describe(ink)));
    }
}

void TestPie::tallNarrowCell()
{
    RecordingDevice device(QSize(100, 400));
    {
        QPainter painter(&device);
        // drawPie takes the span as a positive number and draws it clockwise: 1440 goes in, and
        // -1440 is expected in the recorded path.
        QtVisualPie::drawPie(&painter, QRectF(0, 0, 100, 400), 7, 5760 * 0.25, QtApplication::instance()->settings());
        // Asked while the painter is still active: drawPie mustn't leave the slice's brush behind
        // for whoever paints next.
        QCOMPARE(painter.brush().style(), Qt::NoBrush);
    }
    const QVector<RecordedGauge> recorded = gauges(device);
    QCOMPARE(recorded.size(), 1);
    // Here the width is the shorter side: 0.8 x 100 = 80, centred on (50, 200).
    VESPERA_FUZZY_COMPARE(recorded[0].outline.rect, QRectF(10, 160, 80, 80));
    VESPERA_OUTLINE_COMPARE(recorded[0].slice.path, piePath(QRectF(15, 165, 70, 70), 1440, -1440), 0.1);
    QCOMPARE(textOf(recorded[0]), QStringLiteral("7"));
}

void TestPie::gridInsideRectangle()
{
    // A rectangle moved off the origin lays the same grid, moved with it.
    clockreading::pin(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)));
    QtVisualPie face(nullptr);
    // Large enough for the moved rectangle, whose far corner is at (2020, 1130).
    RecordingDevice device(QSize(2100, 1200));
    {
        QPainter painter(&device);
        face.draw(&painter, QRectF(100, 50, 1920, 1080), clockreading::now(), QtApplication::instance()->settings());
    }
    const QVector<PaintOp> outlines = device.ops(PaintOp::Ellipse);
    QCOMPARE(outlines.size(), 6);
    for (int k = 0; k < 6; ++k)
        VESPERA_FUZZY_COMPARE(outlines[k].rect, square(kCentres[k] + QPointF(100, 50), 432));
}

void TestPie::oddCellsStillDraw_data()
{
    QTest::addColumn<QRectF>("cell");
    QTest::addColumn<double>("span");

    QTest::newRow("empty") << QRectF(0, 0, 0, 0) << 1000.0;
    // Four fifths of 8 is 6.4, and taking 5 pixels off each side leaves a slice square of -3.6.
    QTest::newRow("smaller than the inset") << QRectF(0, 0, 8, 8) << 1000.0;
    QTest::newRow("negative size") << QRectF(50, 50, -40, -30) << 5760.0;
    QTest::newRow("far larger than the image") << QRectF(0, 0, 1e7, 1e7) << 2000.0;
    // A span of 1e12 lies far above the largest 32-bit int, 2147483647, so it can't simply be
    // converted to whole sixteenths.
    QTest::newRow("beyond int span") << QRectF(0, 0, 100, 100) << 1e12;
}

void TestPie::oddCellsStillDraw()
{
    QFETCH(QRectF, cell);
    QFETCH(double, span);

    // One function serves both the recorder and the raster image, so both get exactly the same
    // call.
    const testsupport::Painting drawGauge = [&](QPainter* painter) { QtVisualPie::drawPie(painter, cell, 12, span, QtApplication::instance()->settings()); };
    RecordingDevice device(QSize(200, 200));
    testsupport::record(device, drawGauge);
    // The outline must come exactly once even for an empty or negative cell; what else is drawn is
    // left open.
    QCOMPARE(device.count(PaintOp::Ellipse), 1);
    // Nothing is compared afterwards: this row only has to get through painting on a real image.
    testsupport::paintOnImage(device.size(), drawGauge);
}

void TestPie::renderedFrameAgrees()
{
    clockreading::pin(QDateTime(QDate(2024, 5, 17), QTime(10, 15, 30)));
    QtVisualPie face(nullptr);
    const QImage frame = testsupport::renderFrame(face);
    // Minutes gauge, centre (960, 810): filled between 12 and 3 o'clock only.
    const int d = qRound(150 / std::sqrt(2.0));
    // The offset is 150 / 1.414, rounded to 106, on both axes, so the pixel is 150 from the centre
    // along the diagonal: inside the radius of 211 and away from the number. The opposite diagonal
    // below lies in the empty part.
    QCOMPARE(testsupport::pixelAt(frame, 960 + d, 810 - d), testsupport::probe::value2);
    QCOMPARE(testsupport::pixelAt(frame, 960 - d, 810 + d), testsupport::probe::background);
    // Seconds gauge half full: right half filled, left half empty.
    QCOMPARE(testsupport::pixelAt(frame, 1600 + 100, 810), testsupport::probe::value2);
    QCOMPARE(testsupport::pixelAt(frame, 1600 - 100, 810), testsupport::probe::background);
    // Between slice and outline the 5-pixel gap stays background; the outline ring shows ColorValue1's red.
    QCOMPARE(testsupport::pixelAt(frame, 960 + 213, 810), testsupport::probe::background);
    // 216 is the outline's own radius. The antialiased ring needn't cover the pixel fully, so only
    // a minimum of red is asked for.
    QVERIFY(testsupport::pixelAt(frame, 960 - 216, 810).red() > 100);
    // The number is drawn over the slice, in ColorText, somewhere around the gauge's centre.
    bool textSeen = false;
    // Glyphs may leave the exact centre open, so a 40 x 40 window is searched. Both loop
    // conditions test textSeen, so the search stops at the first pixel of the pure text colour.
    for (int y = 790; y < 830 && !textSeen; ++y)
        for (int x = 940; x < 980 && !textSeen; ++x)
            textSeen = testsupport::pixelAt(frame, x, y) == testsupport::probe::text;
    QVERIFY(textSeen);
}

VESPERA_TEST_MAIN(TestPie)
#include "tst_pie.moc"
