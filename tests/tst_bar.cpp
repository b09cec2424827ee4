/*
 * Paints the bar face into a recording device and compares the paint operations with geometry
 * worked out separately here. A typical test pins the clock, records one frame, lets splitCells
 * sort the operations into six cells of outline, fill and label, and checks those in grid order.
 * Some tests also paint on a real image, either to compare pixels with the recording or to run
 * sizes too small for sensible bars. The tests share the application's settings and the pinned
 * clock, so init sets the former and cleanup releases the latter around each one.
 */
#include "support/testmain.h"

#include "support/facerendering.h"
#include "support/recordedtext.h"

#include "clock/clockreading.h"
#include "faces/qtvisualbar.h"

using testsupport::PaintOp;
using testsupport::RecordingDevice;
using testsupport::closeTo;
using testsupport::prepareFacePainter;
namespace probe = testsupport::probe;

namespace {

// What one cell of the bar face sent to the paint engine, in drawing order.
struct RecordedCell
{
    PaintOp outline;
    PaintOp fill;
    // One label can arrive as several text items, so they are kept in order and joined before the
    // text is compared.
    QVector<PaintOp> texts;
};

// Splits the recording into cells: outline, fill, then text items. Any other
// order leaves ok false.
QVector<RecordedCell> splitCells(const QVector<PaintOp>& ops, bool* ok)
{
    QVector<RecordedCell> cells;
    // True between an outline and its fill. Both are plain rectangles in the recording, so only
    // this flag tells them apart.
    bool fillDue = false;
    *ok = true;
    for (const PaintOp& op : ops) {
        if (op.kind == PaintOp::Rect && !fillDue) {
            cells.append(RecordedCell{op, {}, {}});
            fillDue = true;
        } else if (op.kind == PaintOp::Rect) {
            // The list cannot be empty here, because fillDue is set only after a cell has been
            // appended.
            cells.last().fill = op;
            fillDue = false;
        } else if (op.kind == PaintOp::Text && !cells.isEmpty() && !fillDue) {
            cells.last().texts.append(op);
        } else {
            *ok = false;
        }
    }
    return cells;
}

// Uses a fresh face for each recording. The rectangle is separate from the device's size, so a
// test can place the grid away from the origin.
void recordFace(RecordingDevice* device, const QRectF& rect)
{
    QtVisualBar face(nullptr);
    testsupport::recordFace(face, *device, rect);
}

// The cell's rectangle in cell terms: fractions of its width and height from its top-left corner.
QRectF inCell(const QRectF& cell, qreal left, qreal top, qreal right, qreal bottom)
{
    // For the cell (0, 540, 640, 540) the fractions 0, 0.45, 1, 0.95 give (0, 783, 640, 270).
    return QRectF(cell.x() + left * cell.width(), cell.y() + top * cell.height(), (right - left) * cell.width(),
                  (bottom - top) * cell.height());
}

} // namespace

class TestBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cells_data();
    void cells();
    void overflowingLabelShrinksIntoItsBand();
    void tinyCellDrawsNegativeFill();
    void tinyFramesDrawEveryCell_data();
    void tinyFramesDrawEveryCell();
    void renderedFrameMatchesRecording();
};

// Qt Test runs this before each test function and each data row, so the 200-point font of
// overflowingLabelShrinksIntoItsBand does not carry over into the next test.
void TestBar::init()
{
    testsupport::setProbeSettings();
    QtApplication::instance()->setFontText(QFont(QStringLiteral("Times new roman"), 72, QFont::Bold, true));
}

// Runs even when a failed check has left the test function early, so a pinned moment cannot leak
// into the next test.
void TestBar::cleanup()
{
    clockreading::unpin();
}

// Fractions and labels follow the grid order: day of the month, month, day of the year for the bar
// but the year for the label, then hour, minute, second. Dates count from 1, so their last value
// fills the bar: 31 December gives 31/31. Times count from 0 and stop short of full: 59 seconds
// give 59/60.
void TestBar::cells_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QVector<double>>("fractions");
    QTest::addColumn<QStringList>("labels");

    const QRectF screen(0, 0, 1920, 1080);
    QTest::newRow("ordinary Friday") << QDateTime(QDate(2021, 10, 8), QTime(14, 37, 5)) << screen
                                     << QVector<double>{8 / 31.0, 10 / 12.0, 281 / 365.0, 14 / 24.0, 37 / 60.0,
                                                        5 / 60.0}
                                     << QStringList{"Friday, 8", "October", "2021", "14 h", "37 m", "5 s"};
    // February has 29 days here, so the day bar is full, and the year bar is 31 + 29 = 60 days out
    // of 366.
    QTest::newRow("noon of a leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0)) << screen
                                        << QVector<double>{1.0, 2 / 12.0, 60 / 366.0, 0.5, 0.0, 0.0}
                                        << QStringList{"Thursday, 29", "February", "2024", "12 h", "0 m", "0 s"};
    QTest::newRow("last second of a leap year")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << screen
        << QVector<double>{1.0, 1.0, 1.0, 23 / 24.0, 59 / 60.0, 59 / 60.0}
        << QStringList{"Tuesday, 31", "December", "2024", "23 h", "59 m", "59 s"};
    // A rectangle off the origin holds the grid inside it.
    QTest::newRow("midnight, offset rectangle")
        << QDateTime(QDate(2022, 3, 1), QTime(0, 0, 0)) << QRectF(240, 135, 1440, 810)
        << QVector<double>{1 / 31.0, 3 / 12.0, 60 / 365.0, 0.0, 0.0, 0.0}
        << QStringList{"Tuesday, 1", "March", "2022", "0 h", "0 m", "0 s"};
}

void TestBar::cells()
{
    QFETCH(QDateTime, moment);
    QFETCH(QRectF, rect);
    QFETCH(QVector<double>, fractions);
    QFETCH(QStringList, labels);

    clockreading::pin(moment);
    RecordingDevice device(QSize(1920, 1080));
    recordFace(&device, rect);

    bool ordered = false;
    const QVector<RecordedCell> cells = splitCells(device.ops(), &ordered);
    QVERIFY2(ordered, "each cell draws its outline, then its fill, then its label");
    QCOMPARE(cells.size(), 6);

    // The whole pen is compared, so line style, cap and join must match the defaults of a QPen
    // made from a colour, besides colour and width.
    QPen outlinePen(probe::value1);
    outlinePen.setWidthF(1.5);
    for (int i = 0; i < 6; ++i) {
        const RecordedCell& recorded = cells[i];
        // Cells run row by row: i = 4 is column 1, row 1, which starts at (640, 540) on the full
        // screen and at (720, 540) in the offset rectangle.
        const QRectF cell(rect.x() + (i % 3) * rect.width() / 3, rect.y() + (i / 3) * 0.5 * rect.height(), rect.width() / 3,
                          0.5 * rect.height());

        // The outline: 0.1 to 0.9 of the width, 0.2 to 0.4 of the height, unfilled.
        const QRectF outline = inCell(cell, 0.1, 0.2, 0.9, 0.4);
        VESPERA_FUZZY_COMPARE(recorded.outline.rect, outline);
        QCOMPARE(recorded.outline.state.pen, outlinePen);
        QCOMPARE(recorded.outline.state.brush.style(), Qt::NoBrush);
        QVERIFY(recorded.outline.state.hints.testFlag(QPainter::Antialiasing));

        // The fill: 5 pixels inside the outline, shrunk by the fraction towards the middle from both ends.
        const QRectF inner = outline.adjusted(5, 5, -5, -5);
        // On the full screen the inner bar is 502 wide, so 14 hours leave a gap of 0.5 * 10/24 *
        // 502 = 104.6 at both ends. A fraction of 0 leaves a rectangle of no width in the middle,
        // which must still be recorded for splitCells to find its fill.
        const qreal gap = 0.5 * (1.0 - fractions[i]) * inner.width();
        VESPERA_FUZZY_COMPARE(recorded.fill.rect, inner.adjusted(gap, 0, -gap, 0));
        QCOMPARE(recorded.fill.state.brush.style(), Qt::SolidPattern);
        QCOMPARE(recorded.fill.state.brush.color(), probe::value2);
        QCOMPARE(recorded.fill.state.pen.style(), Qt::NoPen);
        QVERIFY(recorded.fill.state.hints.testFlag(QPainter::Antialiasing));

        // The label: centred in the band from 0.45 to 0.95 of the height, across the whole cell; a label
        // wider than the cell is drawn smaller.
        QCOMPARE(testsupport::joinedText(recorded.texts), labels[i]);
        for (const PaintOp& text : recorded.texts) {
            QCOMPARE(text.state.pen.color(), probe::text);
            QVERIFY(text.state.hints.testFlag(QPainter::TextAntialiasing));
        }
        const QRectF band = inCell(cell, 0, 0.45, 1, 0.95);
        testsupport::compareFittedLine(recorded.texts, device, band, 0x84, labels[i],
                                       QtApplication::instance()->fontText());
    }
}

void TestBar::overflowingLabelShrinksIntoItsBand()
{
    // Labels too big for their bands both ways are drawn smaller, wholly inside their bands.
    const QFont font(QStringLiteral("Times new roman"), 200);
    QtApplication::instance()->setFontText(font);
    clockreading::pin(QDateTime(QDate(2021, 10, 8), QTime(14, 37, 5)));
    RecordingDevice device(QSize(960, 400));
    recordFace(&device, device.rect());

    bool ordered = false;
    const QVector<RecordedCell> cells = splitCells(device.ops(), &ordered);
    QVERIFY(ordered);
    QCOMPARE(cells.size(), 6);
    const QStringList labels{"Friday, 8", "October", "2021", "14 h", "37 m", "5 s"};
    for (int i = 0; i < 6; ++i) {
        // Cells are 320 x 200, so the band starts 0.45 * 200 = 90 below the cell's top and is 100
        // high.
        const QRectF band((i % 3) * 320, (i / 3) * 200 + 90, 320, 100);
        QCOMPARE(testsupport::joinedText(cells[i].texts), labels[i]);
        QVERIFY(band.contains(testsupport::inkBox(cells[i].texts, device)));
        // A lower line than the configured font would give proves that the label was shrunk.
        QVERIFY(testsupport::lineHeight(cells[i].texts.first().font, device) < testsupport::lineHeight(font, device));
    }
}

void TestBar::tinyCellDrawsNegativeFill()
{
    // Bar height 8 and width 8: both fill sizes come out at -2; nothing is clamped.
    const QRectF cell(0, 0, 10, 40);
    QtVisualBar face(nullptr);
    // Calls drawBar directly, since the exact cell size matters here and not the grid. The same
    // painting is recorded first and then run on an image.
    const testsupport::Painting drawCell = [&](QPainter* painter) {
        prepareFacePainter(painter);
        face.drawBar(painter, cell, QStringLiteral("Friday, 8"), 1.0, QtApplication::instance()->settings());
    };
    RecordingDevice device(QSize(16, 48));
    testsupport::record(device, drawCell);
    const QVector<PaintOp> rects = device.ops(PaintOp::Rect);
    QCOMPARE(rects.size(), 2);
    VESPERA_FUZZY_COMPARE(rects[0].rect, QRectF(1, 8, 8, 8));
    // The outline starts at (1, 8). Moving in by 5 gives (6, 13), and 8 - 10 gives the size of -2;
    // the fraction of 1.0 adds no gap.
    VESPERA_FUZZY_COMPARE(rects[1].rect, QRectF(6, 13, -2, -2));

    testsupport::paintOnImage(device.size(), drawCell);
}

// The shared rows have to supply the columns size and rect, which the test fetches by name.
void TestBar::tinyFramesDrawEveryCell_data()
{
    testsupport::addTinyFrameRows();
}

void TestBar::tinyFramesDrawEveryCell()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, rect);

    clockreading::pin(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    RecordingDevice device(size);
    recordFace(&device, rect);
    bool ordered = false;
    QCOMPARE(splitCells(device.ops(), &ordered).size(), 6);
    QVERIFY(ordered);

    // The recording shows that the operations are issued; this second pass runs them through real
    // image painting, without checking pixels.
    testsupport::paintOnImage(size, [&](QPainter* painter) {
        prepareFacePainter(painter);
        QtVisualBar(nullptr).draw(painter, rect, clockreading::now(), QtApplication::instance()->settings());
    });
}

void TestBar::renderedFrameMatchesRecording()
{
    // 12 h: the hour bar (lower left) is filled in its middle half.
    clockreading::pin(QDateTime(QDate(2022, 3, 1), QTime(12, 0, 0)));
    RecordingDevice device(QSize(1920, 1080));
    recordFace(&device, device.rect());
    bool ordered = false;
    const QVector<RecordedCell> cells = splitCells(device.ops(), &ordered);
    QVERIFY(ordered);
    QCOMPARE(cells.size(), 6);
    // Cell 3 is column 0, row 1. Its outline is (64, 648, 512, 108), and half of the 502-wide
    // inner bar leaves a fill from x = 194.5 to 445.5.
    const QRectF outline = cells[3].outline.rect;
    const QRectF fill = cells[3].fill.rect;

    QtVisualBar face(nullptr);
    const QImage image = testsupport::renderFrame(face, device.size());

    const int cy = int(outline.center().y());
    QCOMPARE(QColor(image.pixel(fill.center().toPoint())), probe::value2);
    // Two pixels inside the fill's ends, clear of the blended pixels that antialiasing leaves at
    // the half-pixel edges.
    QCOMPARE(QColor(image.pixel(int(fill.left()) + 2, cy)), probe::value2);
    QCOMPARE(QColor(image.pixel(int(fill.right()) - 2, cy)), probe::value2);
    // Between the outline and the fill the background shows, at both ends.
    QCOMPARE(QColor(image.pixel(int(0.5 * (outline.left() + fill.left())), cy)), probe::background);
    QCOMPARE(QColor(image.pixel(int(0.5 * (outline.right() + fill.right())), cy)), probe::background);
    // The 1.5-pixel outline straddles its edge: mostly the first value colour there.
    const QRgb edge = image.pixel(int(outline.left()), cy);
    QVERIFY2(qRed(edge) >= 150 && qGreen(edge) == 0 && qBlue(edge) == 0, qPrintable(QColor(edge).name()));
    QCOMPARE(QColor(image.pixel(int(outline.left()) - 3, cy)), probe::background);

    // The label shows in the band below the bar, not in the bar's rows.
    const QRect band = inCell(QRectF(0, 540, 640, 540), 0, 0.45, 1, 0.95).toRect();
    // Antialiased glyph edges are blends, so the search stops at the first pixel within a small
    // tolerance of the text colour.
    bool textSeen = false;
    for (int y = band.top(); y <= band.bottom() && !textSeen; ++y)
        for (int x = band.left(); x <= band.right() && !textSeen; ++x)
            textSeen = closeTo(image.pixel(x, y), probe::text, 8);
    QVERIFY(textSeen);
}

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found.
VESPERA_TEST_MAIN(TestBar)
#include "tst_bar.moc"
