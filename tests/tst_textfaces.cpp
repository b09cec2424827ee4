/*
 * Checks how the date, time and combined faces lay out and colour their lines. The drawing tests
 * change settings on the shared QtApplication, pin the clock to a fixed moment and only then let a
 * face draw into a RecordingDevice, whose recorded operations are compared with the expected text,
 * rectangles and pen. One test also renders a frame and compares its pixels with the recording,
 * and the last one compares clocktext::timeText with QTime's own formatting. Settings and pinned
 * moment outlive a test function, so init sets the probe settings anew and cleanup unpins the
 * clock.
 */
#include "clock/clockreading.h"
#include "faces/clocktext.h"
#include "faces/qtvisualdate.h"
#include "faces/qtvisualdatetime.h"
#include "faces/qtvisualtime.h"
#include "support/facerendering.h"
#include "support/recordedtext.h"
#include "support/testmain.h"

#include <memory>

using testsupport::PaintOp;
using testsupport::RecordingDevice;

namespace {

// Any name other than "date" and "time" gives the combined face. The caller owns the face; in
// recordFace(*makeFace(face), device) the temporary lives until the full expression ends, so it is
// there for the whole drawing.
std::unique_ptr<QtVisual> makeFace(const QString& name)
{
    if (name == QLatin1String("date"))
        return std::make_unique<QtVisualDate>(nullptr);
    if (name == QLatin1String("time"))
        return std::make_unique<QtVisualTime>(nullptr);
    return std::make_unique<QtVisualDateTime>(nullptr);
}

// Day 17 cannot be taken for a month, and hour, minute and second all differ.
// hugeTextShrinksIntoItsRectangle finds its lines by the leading "2024" and "10", so a change of
// year or hour has to be made there too.
const QDateTime kMoment(QDate(2024, 5, 17), QTime(10, 30, 5, 123));

} // namespace

class TestTextFaces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pinnedMoments_data();
    void pinnedMoments();
    void hugeTextShrinksIntoItsRectangle_data();
    void hugeTextShrinksIntoItsRectangle();
    void invalidColourDrawsBlack();
    void renderedFrameAgrees();
    void keptTextsAreTheToolkits_data();
    void keptTextsAreTheToolkits();
};

void TestTextFaces::init()
{
    testsupport::setProbeSettings();
}

void TestTextFaces::cleanup()
{
    clockreading::unpin();
}

void TestTextFaces::pinnedMoments_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    // texts and rects run in parallel: entry n of rects is the rectangle in which line n is
    // centred. Empty lists mean that the face must draw nothing.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVector<QRectF>>("rects");

    const QSize hd(1920, 1080);
    const QRectF whole(0, 0, 1920, 1080);
    const QRectF upper(0, 0, 1920, 540);
    const QRectF lower(0, 540, 1920, 540);

    QTest::newRow("date") << "date" << hd << kMoment << "yyyy-MM-dd" << "hh" << QStringList{"2024-05-17"}
                          << QVector<QRectF>{whole};
    QTest::newRow("date with names") << "date" << hd << kMoment << "dddd, d MMMM yyyy" << ""
                                     << QStringList{"Friday, 17 May 2024"} << QVector<QRectF>{whole};
    QTest::newRow("date, quoted text") << "date" << hd << kMoment << "'Day' d" << "" << QStringList{"Day 17"}
                                       << QVector<QRectF>{whole};
    QTest::newRow("time") << "time" << hd << kMoment << "yyyy" << "hh:mm:ss.zzz" << QStringList{"10:30:05.123"}
                          << QVector<QRectF>{whole};
    QTest::newRow("time, 12 hours") << "time" << hd << QDateTime(kMoment.date(), QTime(13, 5)) << ""
                                    << "h:mm AP" << QStringList{"1:05 PM"} << QVector<QRectF>{whole};
    QTest::newRow("date and time") << "datetime" << hd << kMoment << "yyyy-MM-dd" << "hh:mm:ss"
                                   << QStringList{"2024-05-17", "10:30:05"} << QVector<QRectF>{upper, lower};
    // An odd height is split into two equal halves of 540.5.
    QTest::newRow("date and time, odd height")
        << "datetime" << QSize(1920, 1081) << kMoment << "yyyy-MM-dd" << "hh:mm:ss"
        << QStringList{"2024-05-17", "10:30:05"}
        << QVector<QRectF>{QRectF(0, 0, 1920, 540.5), QRectF(0, 540.5, 1920, 540.5)};
    // Both lines come from the one reading, on either side of midnight.
    QTest::newRow("last millisecond of a year")
        << "datetime" << hd << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << "yyyy-MM-dd"
        << "hh:mm:ss.zzz" << QStringList{"2024-12-31", "23:59:59.999"} << QVector<QRectF>{upper, lower};
    QTest::newRow("first millisecond of a year")
        << "datetime" << hd << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "yyyy-MM-dd" << "hh:mm:ss.zzz"
        << QStringList{"2025-01-01", "00:00:00.000"} << QVector<QRectF>{upper, lower};
    // An empty pattern draws nothing; the other line stays centred in its own half.
    QTest::newRow("date, empty pattern") << "date" << hd << kMoment << "" << "hh" << QStringList{}
                                         << QVector<QRectF>{};
    QTest::newRow("time, empty pattern") << "time" << hd << kMoment << "yyyy" << "" << QStringList{}
                                         << QVector<QRectF>{};
    QTest::newRow("date and time, empty date") << "datetime" << hd << kMoment << "" << "hh:mm"
                                               << QStringList{"10:30"} << QVector<QRectF>{lower};
    QTest::newRow("date and time, empty time") << "datetime" << hd << kMoment << "d.M.yy" << ""
                                               << QStringList{"17.5.24"} << QVector<QRectF>{upper};
    QTest::newRow("date and time, both empty") << "datetime" << hd << kMoment << "" << "" << QStringList{}
                                               << QVector<QRectF>{};
}

void TestTextFaces::pinnedMoments()
{
    QFETCH(QString, face);
    QFETCH(QSize, size);
    QFETCH(QDateTime, moment);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    QFETCH(QStringList, texts);
    QFETCH(QVector<QRectF>, rects);

    QtApplication* app = QtApplication::instance();
    app->setDateFormat(dateFormat);
    app->setTimeFormat(timeFormat);
    clockreading::pin(moment);
    RecordingDevice device(size);
    testsupport::recordFace(*makeFace(face), device);

    // Only text, line by line in order; each line laid out as drawText(rect, AlignCenter) lays it.
    const QVector<PaintOp>& ops = device.ops();
    // Equal counts mean that nothing but text was drawn, so ops can be walked below without
    // looking at the kind.
    QCOMPARE(device.count(PaintOp::Text), ops.size());
    int next = 0;
    for (int line = 0; line < texts.size(); ++line) {
        // drawText may hand a line to the paint engine as several items, so the reference for the
        // line decides how many operations belong to it, and next moves on by that number.
        const QVector<PaintOp> reference = device.referenceText(rects[line], Qt::AlignCenter, texts[line],
                                                                app->fontText());
        QVERIFY(!reference.isEmpty());
        // Must come before the indexing below: a face that drew too few items fails here instead
        // of reading past the end of ops.
        QVERIFY(next + reference.size() <= ops.size());
        QString text;
        for (int i = 0; i < reference.size(); ++i) {
            const PaintOp& op = ops[next + i];
            text += op.text;
            VESPERA_FUZZY_COMPARE(op.position, reference[i].position);
            QCOMPARE(op.state.pen.color(), testsupport::probe::text);
            QCOMPARE(op.state.pen.style(), Qt::SolidLine);
            QVERIFY(op.state.hints.testFlag(QPainter::TextAntialiasing));
            QVERIFY(!op.state.hints.testFlag(QPainter::Antialiasing));
            QVERIFY2(!op.state.clipEnabled, "text that fits is not clipped");
        }
        QCOMPARE(text, texts[line]);
        next += reference.size();
    }
    // Catches operations left over after the last expected line. With an empty texts list the loop
    // does not run, and this check demands that no text was drawn.
    QCOMPARE(next, ops.size());
}

void TestTextFaces::hugeTextShrinksIntoItsRectangle_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<QRectF>>("rects");

    QTest::newRow("date") << "date" << QSize(1920, 1080) << QVector<QRectF>{QRectF(0, 0, 1920, 1080)};
    QTest::newRow("time") << "time" << QSize(800, 600) << QVector<QRectF>{QRectF(0, 0, 800, 600)};
    // A line taller than its half stays inside its half.
    QTest::newRow("date and time") << "datetime" << QSize(1920, 1080)
                                   << QVector<QRectF>{QRectF(0, 0, 1920, 540), QRectF(0, 540, 1920, 540)};
    QTest::newRow("date and time, odd height")
        << "datetime" << QSize(1920, 1081)
        << QVector<QRectF>{QRectF(0, 0, 1920, 540.5), QRectF(0, 540.5, 1920, 540.5)};
}

void TestTextFaces::hugeTextShrinksIntoItsRectangle()
{
    QFETCH(QString, face);
    QFETCH(QSize, size);
    QFETCH(QVector<QRectF>, rects);

    // Far too large for the frame: wider and taller than any rectangle here.
    QtApplication* app = QtApplication::instance();
    QFont huge(QStringLiteral("DejaVu Sans"));
    huge.setPixelSize(1200);
    app->setFontText(huge);
    app->setDateFormat(QStringLiteral("yyyy-MM-dd"));
    app->setTimeFormat(QStringLiteral("hh:mm:ss"));
    clockreading::pin(kMoment);
    RecordingDevice device(size);
    testsupport::recordFace(*makeFace(face), device);

    // One line per rectangle, in order: smaller, wholly inside it, centred on it and filling most of its width.
    QVector<QVector<PaintOp>> lines;
    for (const PaintOp& op : device.ops(PaintOp::Text)) {
        // Splits the recorded items into lines: the date starts with "2024" and the time with
        // "10", and any other item continues the current line. The isEmpty test makes sure that
        // last() below finds a line.
        if (lines.isEmpty() || op.text.startsWith(QLatin1String("2024")) || op.text.startsWith(QLatin1String("10")))
            lines.append(QVector<PaintOp>());
        lines.last().append(op);
    }
    QCOMPARE(lines.size(), rects.size());
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF ink = testsupport::inkBox(lines[i], device);
        QVERIFY2(rects[i].contains(ink), qPrintable(testsupport::describe(ink)));
        QVERIFY(testsupport::lineHeight(lines[i].first().font, device) < testsupport::lineHeight(huge, device));
        QVERIFY2(qAbs(ink.center().x() - rects[i].center().x()) < 0.02 * rects[i].width(),
                 qPrintable(testsupport::describe(ink)));
        // Guards against shrinking too far. One dimension is enough, because the tighter one sets
        // the size: in a 1920 by 540 rectangle the ink must be wider than 1728 or taller than 486
        // pixels.
        QVERIFY2(ink.width() > 0.9 * rects[i].width() || ink.height() > 0.9 * rects[i].height(),
                 qPrintable(testsupport::describe(ink)));
    }
}

void TestTextFaces::invalidColourDrawsBlack()
{
    QtApplication::instance()->setColorText(QColor());
    QtApplication::instance()->setDateFormat(QStringLiteral("d"));
    clockreading::pin(kMoment);
    RecordingDevice device;
    testsupport::recordFace(*makeFace(QStringLiteral("date")), device);
    // Without this check the loop below would pass when nothing was drawn at all.
    QVERIFY(!device.ops().isEmpty());
    for (const PaintOp& op : device.ops())
        QCOMPARE(op.state.pen.color(), QColor(Qt::black));
}

void TestTextFaces::renderedFrameAgrees()
{
    QtApplication* app = QtApplication::instance();
    app->setDateFormat(QStringLiteral("yyyy-MM-dd"));
    app->setTimeFormat(QStringLiteral("hh:mm:ss"));
    clockreading::pin(kMoment);
    // With 1081 rows the halves meet at 540.5, in the middle of pixel row 540.
    const QSize size(1920, 1081);
    QtVisualDateTime face(nullptr);
    RecordingDevice device(size);
    testsupport::recordFace(face, device);
    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    // The boxes below take item 0 as the date and item 1 as the time, which holds only when each
    // line is recorded as a single item.
    QCOMPARE(texts.size(), 2);

    // Every pixel of text colour lies within the recorded text boxes, and each box shows some.
    const QImage frame = testsupport::renderFrame(face, size);
    const QRectF boxes[2] = {texts[0].textBox().adjusted(-3, -3, 3, 3), texts[1].textBox().adjusted(-3, -3, 3, 3)};
    int inside[2] = {0, 0};
    for (int y = 0; y < frame.height(); ++y) {
        // Reading a row as QRgb needs a frame with 32 bits per pixel; another image format would
        // give wrong values.
        const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // Green marks text here, down to the faintest antialiased edge. This works only while
            // no other colour of the frame contains green, and red and blue must then be zero.
            if (qGreen(row[x]) == 0)
                continue;
            QCOMPARE(qRed(row[x]), 0);
            QCOMPARE(qBlue(row[x]), 0);
            // y is a whole number, so row 540 still belongs to the upper box and row 541 is the
            // first of the lower one.
            const int box = y < 540.5 ? 0 : 1;
            QVERIFY2(boxes[box].contains(QPointF(x + 0.5, y + 0.5)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            ++inside[box];
        }
    }
    // The loop would accept a frame without text, so each box has to show more than 50 text
    // pixels.
    QVERIFY(inside[0] > 50);
    QVERIFY(inside[1] > 50);
}

void TestTextFaces::keptTextsAreTheToolkits_data()
{
    QTest::addColumn<QString>("format");

    QTest::newRow("hours to seconds") << QStringLiteral("hh:mm:ss");
    QTest::newRow("milliseconds") << QStringLiteral("hh:mm:ss.zzz");
    QTest::newRow("a tenth of a second") << QStringLiteral("s.z");
    // The z in the quoted word is plain text, so this pattern does not show milliseconds.
    QTest::newRow("in quotes") << QStringLiteral("'zone' h AP");
    QTest::newRow("the time zone") << QStringLiteral("h:mm:ss AP t");
}

void TestTextFaces::keptTextsAreTheToolkits()
{
    // A time's text is kept for the moments that show the same, and for those only: milliseconds apart, the
    // same text unless the format shows them; a second on, another text.
    QFETCH(QString, format);
    const QTime first(23, 59, 58, 120);
    // The order matters, because a text kept from an earlier call may be reused: 58.120, 58.121
    // and 58.990 share a second, 59.000 starts the next, and then the time goes back to 58.120, to
    // 58.000 and to midnight.
    for (const QTime& time : {first, first.addMSecs(1), first.addMSecs(870), first.addMSecs(880), first,
                              first.addMSecs(-120), QTime(0, 0)})
        QCOMPARE(clocktext::timeText(time, format), time.toString(format));
}

VESPERA_TEST_MAIN(TestTextFaces)
#include "tst_textfaces.moc"
