/*
 * Checks the abacus face by recording what it sends to the paint engine and comparing that with
 * geometry worked out here. A test pins the clock or passes values directly, draws onto a
 * recording device, and mostly splits the operations into rows of rod, beads and label. Other
 * tests cover labels that must shrink, rods of negative length and tiny frames, and one compares
 * real pixels with the recorded positions. The settings, font and pinned time are shared by the
 * process, so init and cleanup set them anew around each test.
 */
#include "support/testmain.h"

#include "support/facerendering.h"
#include "support/recordedtext.h"

#include "clock/clockreading.h"
#include "faces/qtvisualabacus.h"

#include <QRadialGradient>

using testsupport::PaintOp;
using testsupport::RecordingDevice;
using testsupport::closeTo;
using testsupport::prepareFacePainter;
namespace probe = testsupport::probe;

namespace {

// What one row of the abacus sent to the paint engine, split by drawing order.
struct RecordedRow
{
    PaintOp rod;
    QVector<PaintOp> beads;
    // One label can reach the engine as several text items, so this is a list.
    QVector<PaintOp> texts;
};

// Splits the recording into rows: a rod, then beads, then text items. Any
// other order leaves ok false.
QVector<RecordedRow> splitRows(const QVector<PaintOp>& ops, bool* ok)
{
    QVector<RecordedRow> rows;
    *ok = true;
    for (const PaintOp& op : ops) {
        // Each rectangle opens a new row, so an extra rectangle shows up as a wrong row count.
        if (op.kind == PaintOp::Rect) {
            rows.append(RecordedRow{op, {}, {}});
        } else if (op.kind == PaintOp::Ellipse && !rows.isEmpty() && rows.last().texts.isEmpty()) {
            // A bead is accepted only while its row has no text yet; one drawn after the label
            // ends in the failing branch, as does anything before the first rod.
            rows.last().beads.append(op);
        } else if (op.kind == PaintOp::Text && !rows.isEmpty()) {
            rows.last().texts.append(op);
        } else {
            *ok = false;
        }
    }
    return rows;
}

void recordFace(RecordingDevice* device, const QRectF& rect)
{
    QtVisualAbacus face(nullptr);
    testsupport::recordFace(face, *device, rect);
}

// Measures with the font that prepareFacePainter sets on a device of the given size, so the width
// fits what the face uses there. It is the bounding box and not the advance, which matters for the
// rod lengths derived from it.
int labelWidth(const QSize& size, const QString& label)
{
    RecordingDevice device(size);
    QPainter painter(&device);
    prepareFacePainter(&painter);
    return QFontMetrics(painter.font()).boundingRect(label).width();
}

QString describePixel(QRgb pixel)
{
    return QColor(pixel).name();
}

} // namespace

class TestAbacus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row as well, so a row cannot inherit a font
    // or a time from the one before.
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void overflowingLabelShrinksIntoItsRow();
    void labelsThatFitKeepTheirPlace();
    void narrowRowDrawsNegativeRodAndBeads();
    void tinyFramesDrawEveryBead_data();
    void tinyFramesDrawEveryBead();
    void renderedFrameMatchesRecording();
};

void TestAbacus::init()
{
    testsupport::setProbeSettings();
    // The italic bold font makes glyphs overhang, a case that the label checks in rows rely on.
    // Tests that need another font replace it after this.
    QtApplication::instance()->setFontText(QFont(QStringLiteral("Times new roman"), 72, QFont::Bold, true));
}

void TestAbacus::cleanup()
{
    // Runs after a failed test too, so a pinned time does not leak into the next one.
    clockreading::unpin();
}

// Beads and maxima go row by row: day of the month, month, day of the year, hour, minute, second.
// The third row is labelled with the year but counts days: 8 October 2021 is day 273 + 8 = 281 of
// 365.
void TestAbacus::rows_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QVector<int>>("beads");
    QTest::addColumn<QVector<int>>("maxima");
    QTest::addColumn<QStringList>("labels");

    const QRectF screen(0, 0, 1920, 1080);
    QTest::newRow("ordinary Friday") << QDateTime(QDate(2021, 10, 8), QTime(14, 37, 5)) << screen
                                     << QVector<int>{8, 10, 281, 14, 37, 5} << QVector<int>{31, 12, 365, 24, 60, 60}
                                     << QStringList{"Friday, 8", "October", "2021", "14 h", "37 m", "5 s"};
    // The month's length is the first maximum, so 28 of 28 fills that rod, while 31 + 28 = 59 days
    // fill only part of the year.
    QTest::newRow("last day of February") << QDateTime(QDate(2023, 2, 28), QTime(9, 5, 30)) << screen
                                          << QVector<int>{28, 2, 59, 9, 5, 30} << QVector<int>{28, 12, 365, 24, 60, 60}
                                          << QStringList{"Tuesday, 28", "February", "2023", "9 h", "5 m", "30 s"};
    // The leap day raises three numbers: 29 days in the month, day 31 + 29 = 60, and 366 days in
    // the year.
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0)) << screen
                              << QVector<int>{29, 2, 60, 12, 0, 0} << QVector<int>{29, 12, 366, 24, 60, 60}
                              << QStringList{"Thursday, 29", "February", "2024", "12 h", "0 m", "0 s"};
    // The three date rods are full. The time rods stop one bead short even at the last second,
    // since their values end at 23 and 59 while the maxima are 24 and 60.
    QTest::newRow("last second of a leap year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << screen
                                                << QVector<int>{31, 12, 366, 23, 59, 59}
                                                << QVector<int>{31, 12, 366, 24, 60, 60}
                                                << QStringList{"Tuesday, 31", "December", "2024", "23 h", "59 m", "59 s"};
    // Zero values must draw a bare rod and still their label, so three rows here have no beads at
    // all.
    QTest::newRow("31 December of a common year at midnight")
        << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << screen << QVector<int>{31, 12, 365, 0, 0, 0}
        << QVector<int>{31, 12, 365, 24, 60, 60}
        << QStringList{"Sunday, 31", "December", "2023", "0 h", "0 m", "0 s"};
    // A rectangle off the origin holds the rows inside it.
    QTest::newRow("offset rectangle") << QDateTime(QDate(2022, 3, 1), QTime(0, 0, 0)) << QRectF(240, 135, 1440, 810)
                                      << QVector<int>{1, 3, 60, 0, 0, 0} << QVector<int>{31, 12, 365, 24, 60, 60}
                                      << QStringList{"Tuesday, 1", "March", "2022", "0 h", "0 m", "0 s"};
}

void TestAbacus::rows()
{
    QFETCH(QDateTime, moment);
    QFETCH(QRectF, rect);
    QFETCH(QVector<int>, beads);
    QFETCH(QVector<int>, maxima);
    QFETCH(QStringList, labels);

    clockreading::pin(moment);
    RecordingDevice device(QSize(1920, 1080));
    recordFace(&device, rect);

    bool ordered = false;
    const QVector<RecordedRow> rows = splitRows(device.ops(), &ordered);
    // The order is checked before the rows are used: the loop below relies on complete rows and on
    // exactly six of them.
    QVERIFY2(ordered, "each row draws its rod, then its beads, then its label");
    QCOMPARE(rows.size(), 6);

    // For the full screen a row is 1080 / 6 = 180 high, which makes the rod 0.02 * 180 + 1 = 4.6
    // thick. The offset rectangle gives rows of 135.
    const qreal rowHeight = rect.height() / 6;
    for (int i = 0; i < 6; ++i) {
        const RecordedRow& row = rows[i];
        const QRectF rowRect(rect.x(), rect.y() + i * rowHeight, rect.width(), rowHeight);
        const qreal cy = rowRect.center().y();
        const qreal thickness = 0.02 * rowHeight + 1.0;
        // The rod leaves 1.1 label widths free at the right, so each row has its own rod length.
        const qreal rodLength = rect.width() - 1.1 * labelWidth(device.size(), labels[i]);

        // The rod: a plain fill in the first value colour, without outline.
        VESPERA_FUZZY_COMPARE(row.rod.rect, QRectF(rect.x(), cy - 0.5 * thickness, rodLength, thickness));
        QCOMPARE(row.rod.state.brush.style(), Qt::SolidPattern);
        QCOMPARE(row.rod.state.brush.color(), probe::value1);
        QCOMPARE(row.rod.state.pen.style(), Qt::NoPen);
        QVERIFY(row.rod.state.hints.testFlag(QPainter::Antialiasing));

        // The beads: maximum beads would span the rod exactly.
        QCOMPARE(row.beads.size(), beads[i]);
        // The diameter depends on the maximum and not on the count. A rod of 1200 with maximum 24
        // has beads of 50, so 14 of them end at 700.
        const qreal diameter = rodLength / maxima[i];
        for (int k = 0; k < row.beads.size(); ++k) {
            const PaintOp& bead = row.beads[k];
            VESPERA_FUZZY_COMPARE(bead.rect, QRectF(rect.x() + k * diameter, cy - 0.5 * diameter, diameter, diameter));
            QCOMPARE(bead.state.pen.style(), Qt::SolidLine);
            QCOMPARE(bead.state.pen.color(), probe::value2);
            QCOMPARE(bead.state.pen.widthF(), 1.0);
            QVERIFY(bead.state.hints.testFlag(QPainter::Antialiasing));
            QCOMPARE(bead.state.brush.style(), Qt::RadialGradientPattern);
            // The cast is valid because the brush style was compared just before, and a failed
            // comparison leaves the function.
            const auto* gradient = static_cast<const QRadialGradient*>(bead.state.brush.gradient());
            VESPERA_FUZZY_COMPARE(gradient->center(), bead.rect.center());
            VESPERA_FUZZY_COMPARE(gradient->focalPoint(), bead.rect.center());
            VESPERA_FUZZY_COMPARE(gradient->radius(), 0.5 * diameter);
            QCOMPARE(gradient->stops(), (QGradientStops{{0.0, probe::value1}, {1.0, probe::value2}}));
            QCOMPARE(gradient->spread(), QGradient::PadSpread);
            QCOMPARE(gradient->coordinateMode(), QGradient::LogicalMode);
        }
        // A full rod must end exactly with its last bead. Otherwise at least one whole bead is
        // missing, and asking for half a diameter of gap leaves room for rounding. Rows without
        // beads have nothing to compare.
        if (beads[i] == maxima[i])
            VESPERA_FUZZY_COMPARE(row.beads.last().rect.right(), row.rod.rect.right());
        else if (!row.beads.isEmpty())
            QVERIFY(row.beads.last().rect.right() < row.rod.rect.right() - 0.5 * diameter);

        // The label: right-aligned and vertically centred in the whole row, in the text colour; an
        // italic label whose glyphs overhang the right edge is moved inside it.
        QCOMPARE(testsupport::joinedText(row.texts), labels[i]);
        // Every item of the label is checked, since the engine may get it in pieces with a state
        // of their own.
        for (const PaintOp& text : row.texts) {
            QCOMPARE(text.state.pen.color(), probe::text);
            QVERIFY(text.state.hints.testFlag(QPainter::TextAntialiasing));
            QCOMPARE(text.state.brush.style(), Qt::NoBrush);
        }
        testsupport::compareFittedLine(row.texts, device, rowRect, 0x82, labels[i],
                                       QtApplication::instance()->fontText());
    }
}

void TestAbacus::overflowingLabelShrinksIntoItsRow()
{
    // Labels taller than their rows are drawn smaller, each wholly inside its own row.
    const QFont font(QStringLiteral("Times new roman"), 200);
    QtApplication::instance()->setFontText(font);
    clockreading::pin(QDateTime(QDate(2021, 10, 8), QTime(14, 37, 5)));
    // Six rows in 600 pixels are 100 high each, too low for a 200 point font.
    RecordingDevice device(QSize(1920, 600));
    recordFace(&device, device.rect());

    bool ordered = false;
    const QVector<RecordedRow> rows = splitRows(device.ops(), &ordered);
    QVERIFY(ordered);
    QCOMPARE(rows.size(), 6);
    const QStringList labels{"Friday, 8", "October", "2021", "14 h", "37 m", "5 s"};
    for (int i = 0; i < 6; ++i) {
        const QRectF rowRect(0, i * 100, 1920, 100);
        QCOMPARE(testsupport::joinedText(rows[i].texts), labels[i]);
        // The drawn glyphs must stay in the row, not just the line's nominal box.
        QVERIFY(rowRect.contains(testsupport::inkBox(rows[i].texts, device)));
        // Being inside the row is not enough: the line must also be smaller than with the
        // configured font, which shows that it was really shrunk.
        QVERIFY(testsupport::lineHeight(rows[i].texts.first().font, device) < testsupport::lineHeight(font, device));
    }
}

void TestAbacus::labelsThatFitKeepTheirPlace()
{
    // Upright labels fit their rows: each drawn exactly where and as large as drawText puts it.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    QtApplication::instance()->setFontText(font);
    clockreading::pin(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    RecordingDevice device(QSize(1920, 1080));
    recordFace(&device, device.rect());

    bool ordered = false;
    const QVector<RecordedRow> rows = splitRows(device.ops(), &ordered);
    QVERIFY(ordered);
    QCOMPARE(rows.size(), 6);
    const QStringList labels{"Tuesday, 31", "December", "2024", "23 h", "59 m", "59 s"};
    for (int i = 0; i < 6; ++i) {
        const QRectF rowRect(0, i * 180, 1920, 180);
        // The same text drawn plainly into the same row with the same font serves as the expected
        // result.
        const QVector<PaintOp> reference = device.referenceText(rowRect, 0x82, labels[i], font);
        // Checks the test's own premise. If the plain text did not fit, the face would have reason
        // to change it and the comparison below would prove nothing.
        QVERIFY2(testsupport::withinPixel(rowRect).contains(testsupport::inkBox(reference, device)),
                 qPrintable(testsupport::describe(testsupport::inkBox(reference, device))));
        testsupport::compareTextItems(rows[i].texts, reference);
        // An equal font shows that a label that fits is not scaled, even slightly.
        QCOMPARE(rows[i].texts.first().font, reference.first().font);
    }
}

void TestAbacus::narrowRowDrawsNegativeRodAndBeads()
{
    // A label wider than the row gives a negative rod; nothing is clamped.
    const QString label = QStringLiteral("Tuesday, 31");
    const QRectF row(0, 0, 40, 30);
    const int width = labelWidth(QSize(64, 64), label);
    const qreal rodLength = 40 - 1.1 * width;
    // The case exists only if 1.1 label widths exceed 40 pixels: a width of 100 would give 40 -
    // 110 = -70. With a font too small for that, the test fails here instead of passing without
    // meaning.
    QVERIFY(rodLength < 0);

    QtVisualAbacus face(nullptr);
    const testsupport::Painting drawRow = [&](QPainter* painter) {
        prepareFacePainter(painter);
        // Calls the row drawing directly, because a whole face could not be given this row height
        // and label alone. Value and maximum are both 366, so the beads should fill the rod.
        face.drawAbacus(painter, row, label, 366, 366, QtApplication::instance()->settings());
    };
    RecordingDevice device(QSize(64, 64));
    testsupport::record(device, drawRow);
    const QVector<PaintOp> rods = device.ops(PaintOp::Rect);
    QCOMPARE(rods.size(), 1);
    // The row is 30 high, so its centre is at 15 and the thickness is 0.02 * 30 + 1 = 1.6. The
    // negative length is expected unchanged.
    VESPERA_FUZZY_COMPARE(rods.first().rect, QRectF(0, 15 - 0.5 * 1.6, rodLength, 1.6));

    const QVector<PaintOp> beads = device.ops(PaintOp::Ellipse);
    QCOMPARE(beads.size(), 366);
    // With a rod of -73.2 the diameter is -0.2. The last bead runs from -73 to -73.2, which
    // normalised starts at 366 * -0.2 = -73.2 and is 0.2 wide.
    const qreal diameter = rodLength / 366;
    // The painter hands ellipses on normalised; the last bead ends where the rod ends.
    VESPERA_FUZZY_COMPARE(beads.last().rect, QRectF(366 * diameter, 15 + 0.5 * diameter, -diameter, -diameter));
    const auto* gradient = static_cast<const QRadialGradient*>(beads.last().state.brush.gradient());
    // Only the ellipse is normalised; the gradient keeps the negative radius that it was given.
    VESPERA_FUZZY_COMPARE(gradient->radius(), 0.5 * diameter);

    // The real raster engine takes the same geometry.
    testsupport::paintOnImage(device.size(), drawRow);
}

void TestAbacus::tinyFramesDrawEveryBead_data()
{
    testsupport::addTinyFrameRows();
    // Rows are a sixth of a pixel high here, though the frame has its full width.
    QTest::newRow("one pixel high") << QSize(1920, 1) << QRectF(0, 0, 1920, 1);
}

void TestAbacus::tinyFramesDrawEveryBead()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, rect);

    // The largest frame: 550 beads, most of them on negative rods here.
    clockreading::pin(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    RecordingDevice device(size);
    recordFace(&device, rect);
    QCOMPARE(device.count(PaintOp::Rect), 6);
    // The sum of all values at that moment: 31 + 12 + 366 + 23 + 59 + 59 = 550. No bead may be
    // skipped for being too small to see.
    QCOMPARE(device.count(PaintOp::Ellipse), 550);
    // At least one item for each label; the exact number depends on how the engine splits the
    // text.
    QVERIFY(device.count(PaintOp::Text) >= 6);

    // The recording shows only which operations were sent. This pass runs the same frame through
    // real rasterising and does not compare the picture.
    testsupport::paintOnImage(size, [&](QPainter* painter) {
        prepareFacePainter(painter);
        QtVisualAbacus(nullptr).draw(painter, rect, clockreading::now(), QtApplication::instance()->settings());
    });
}

void TestAbacus::renderedFrameMatchesRecording()
{
    // 1 h: one bead at the left of the hour rod, the rest of it bare.
    clockreading::pin(QDateTime(QDate(2022, 3, 1), QTime(1, 0, 0)));
    // The recording supplies the positions, and the rendered image of the same size and moment is
    // then sampled there.
    RecordingDevice device(QSize(1920, 1080));
    recordFace(&device, device.rect());
    bool ordered = false;
    const QVector<RecordedRow> rows = splitRows(device.ops(), &ordered);
    QVERIFY(ordered);
    QCOMPARE(rows.size(), 6);
    // Rows count from the top, so index 3 is the hour after day, month and year.
    const RecordedRow& hours = rows[3];
    QCOMPARE(hours.beads.size(), 1);

    QtVisualAbacus face(nullptr);
    const QImage image = testsupport::renderFrame(face, device.size());

    const QRectF bead = hours.beads.first().rect;
    const QRectF rod = hours.rod.rect;
    const int cy = int(rod.center().y());
    const QPoint beadCentre = bead.center().toPoint();
    // Halfway between the bead's right edge and the rod's end, well clear of both.
    const QPoint bareRod(int(bead.right() + 0.5 * (rod.right() - bead.right())), cy);
    // Ten pixels above the rod's top is outside its 4.6 pixels of thickness but still in the same
    // row.
    const QPoint aboveRod(bareRod.x(), int(rod.top()) - 10);
    // Two pixels inside the left edge, so that the sample falls on the bead near its outline and
    // not on the background.
    const QPoint beadRim(int(bead.left()) + 2, cy);

    const QRgb centre = image.pixel(beadCentre);
    // The sample may lie slightly off the gradient's centre, so a small difference is allowed.
    QVERIFY2(closeTo(centre, probe::value1, 16), qPrintable(describePixel(centre)));
    const QRgb rim = image.pixel(beadRim);
    // The rim has a wider tolerance because the gradient has not quite reached its last colour two
    // pixels inside the edge.
    QVERIFY2(closeTo(rim, probe::value2, 48), qPrintable(describePixel(rim)));
    // An exact match is possible here: the pixel lies wholly inside the solid rod, and
    // antialiasing changes only its edges.
    QCOMPARE(QColor(image.pixel(bareRod)), probe::value1);
    QCOMPARE(QColor(image.pixel(aboveRod)), probe::background);

    // The label lies between the rod's end and the right edge of the row.
    bool textSeen = false;
    // Searches the hour row, y from 540 to 719, and stops at the first pixel close to the text
    // colour. Glyph edges are blended, so only the inside of a stroke can match this closely.
    for (int x = int(rod.right()) + 1; x < 1920 && !textSeen; ++x)
        for (int y = int(3 * 180); y < 4 * 180 && !textSeen; ++y)
            textSeen = closeTo(image.pixel(x, y), probe::text, 8);
    QVERIFY(textSeen);
}

VESPERA_TEST_MAIN(TestAbacus)
#include "tst_abacus.moc"
