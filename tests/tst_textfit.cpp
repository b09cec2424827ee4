#include "support/testmain.h"

#include "support/facerendering.h"
#include "support/clockpixels.h"
#include "support/recordedtext.h"

#include "clock/facetable.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"
#include "faces/textdrawing.h"
#include "faces/textfit.h"

#include <QDate>
#include <QFontDatabase>
#include <QLocale>
#include <QTextLayout>

#include <memory>

// Text that fits: every line of every face stays inside the frame, whatever the frame's shape, the font or the
// patterns; a line that fits is drawn exactly as drawText draws it, and one that does not is made just small
// enough. Text in any script draws with glyphs, not boxes, where an installed font has them.

using testsupport::PaintOp;
using testsupport::RecordingDevice;

namespace {

const QColor kText(0, 255, 0);

QFont defaultFont()
{
    return Settings::defaults().fontText;
}

QFont pixelFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Probe colours: only text has any green in it.
Settings settingsFor(int mode, const QFont& font, const QString& dateFormat, const QString& timeFormat)
{
    Settings settings = Settings::defaults();
    settings.mode = mode;
    settings.colorBackground = QColor(0, 0, 0);
    settings.colorValue1 = QColor(255, 0, 0);
    settings.colorValue2 = QColor(0, 0, 255);
    settings.colorText = kText;
    settings.fontText = font;
    settings.dateFormat = dateFormat;
    settings.timeFormat = timeFormat;
    return settings;
}

void record(RecordingDevice& device, const QDateTime& moment, const Settings& settings)
{
    const std::unique_ptr<QtVisual> face(facetable::make(settings.mode, nullptr));
    QPainter painter(&device);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(settings.fontText);
    face->draw(&painter, device.rect(), moment, settings);
}

QImage render(const QSize& size, const QDateTime& moment, const Settings& settings)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    FrameComposer composer;
    composer.compose(image, moment, settings);
    return image;
}

// The pixels of text colour on the frame's outermost rows and columns, where a cut line would show.
int textPixelsOnTheEdge(const QImage& frame)
{
    int count = 0;
    for (int x = 0; x < frame.width(); ++x)
        count += (qGreen(frame.pixel(x, 0)) > 0) + (qGreen(frame.pixel(x, frame.height() - 1)) > 0);
    for (int y = 0; y < frame.height(); ++y)
        count += (qGreen(frame.pixel(0, y)) > 0) + (qGreen(frame.pixel(frame.width() - 1, y)) > 0);
    return count;
}

// The characters that a text item draws as a box: the glyph a font has for a
// character it lacks, after the toolkit's own fallback to other families.
int boxesIn(const PaintOp& text)
{
    QTextLayout layout(text.text, text.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int boxes = 0;
    for (const QGlyphRun& run : layout.lineAt(0).glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            boxes += glyph == 0;
    }
    return boxes;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void everyLineInsideTheFrame_data();
    void everyLineInsideTheFrame();
    void fittingTextKeepsItsSize_data();
    void fittingTextKeepsItsSize();
    void measuredGlyphsAreTheDrawnOnes_data();
    void measuredGlyphsAreTheDrawnOnes();
    void datesDrawWithGlyphs_data();
    void datesDrawWithGlyphs();
    void largeGlyphsLookAsDrawTextDrawsThem_data();
    void largeGlyphsLookAsDrawTextDrawsThem();
    void changedDigitsLayOutAsAFreshLine_data();
    void changedDigitsLayOutAsAFreshLine();
};

void TestTextFit::everyLineInsideTheFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");

    const QString longDate = QStringLiteral("dddd, d MMMM yyyy");
    const QString time = QStringLiteral("HH:mm:ss");
    const QSize portrait(1080, 1920);
    // The default face on a portrait screen cut off "Tuesday, 15 December 2020" at both edges.
    QTest::newRow("date and time, portrait") << 4 << portrait << defaultFont() << longDate << time;
    QTest::newRow("date and time, small portrait") << 4 << QSize(480, 854) << defaultFont() << longDate << time;
    QTest::newRow("date and time, very long patterns")
        << 4 << QSize(1920, 1080) << defaultFont() << QStringLiteral("dddd dddd dddd, d MMMM MMMM MMMM yyyy")
        << QStringLiteral("hh 'hours' mm 'minutes' ss 'seconds and' zzz 'milliseconds'");
    QTest::newRow("date, narrow") << 3 << QSize(300, 1080) << defaultFont() << longDate << time;
    QTest::newRow("date, font taller than the frame") << 3 << QSize(800, 600) << pixelFont("DejaVu Sans", 1200)
                                                      << QStringLiteral("d") << time;
    QTest::newRow("time, very long pattern")
        << 6 << QSize(1920, 1080) << defaultFont() << longDate
        << QStringLiteral("hh:mm:ss.zzz 'and again' hh:mm:ss.zzz 'and again' hh:mm:ss.zzz");
    QTest::newRow("time, tiny frame") << 6 << QSize(64, 36) << defaultFont() << longDate << time;
    // Italic labels against the right edge, and labels wider than their rows.
    QTest::newRow("abacus, landscape") << 0 << QSize(1920, 1080) << defaultFont() << longDate << time;
    QTest::newRow("abacus, portrait") << 0 << portrait << defaultFont() << longDate << time;
    QTest::newRow("abacus, narrow") << 0 << QSize(240, 1080) << defaultFont() << longDate << time;
    QTest::newRow("bar, portrait") << 1 << portrait << defaultFont() << longDate << time;
    QTest::newRow("bar, narrow") << 1 << QSize(480, 1080) << defaultFont() << longDate << time;
    QTest::newRow("pie, portrait, large font") << 5 << portrait << pixelFont("DejaVu Sans", 300) << longDate
                                               << time;
    QTest::newRow("circular, narrow") << 2 << QSize(600, 1080) << defaultFont() << longDate << time;
}

void TestTextFit::everyLineInsideTheFrame()
{
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(QFont, font);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);

    // A Wednesday in December: the longest names, and a four-digit day of the year.
    const QDateTime moment(QDate(2020, 12, 30), QTime(23, 59, 58, 888));
    const Settings settings = settingsFor(mode, font, dateFormat, timeFormat);
    RecordingDevice device(size);
    record(device, moment, settings);

    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    QVERIFY(!texts.isEmpty());
    for (const PaintOp& text : texts) {
        const QRectF ink = testsupport::inkBox({text}, device);
        QVERIFY2(device.rect().contains(ink), qPrintable(QStringLiteral("\"%1\" at %2 outside the frame")
                                                             .arg(text.text, testsupport::describe(ink))));
    }

    // And in pixels: nothing of the text on the frame's edges.
    QCOMPARE(textPixelsOnTheEdge(render(size, moment, settings)), 0);
}

void TestTextFit::fittingTextKeepsItsSize_data()
{
    QTest::addColumn<qreal>("share");
    QTest::addColumn<qreal>("extra");
    QTest::addColumn<bool>("fits");

    // The frame's width: a share of twice the reach of the glyphs from the line's centre, and some pixels.
    QTest::newRow("plenty of room") << 1.0 << 200.0 << true;
    QTest::newRow("two pixels to spare") << 1.0 << 2.0 << true;
    QTest::newRow("four pixels short") << 1.0 << -4.0 << false;
    QTest::newRow("half the width") << 0.5 << 0.0 << false;
}

void TestTextFit::fittingTextKeepsItsSize()
{
    QFETCH(qreal, share);
    QFETCH(qreal, extra);
    QFETCH(bool, fits);

    const QFont font = pixelFont(QStringLiteral("DejaVu Serif"), 40);
    const Settings settings = settingsFor(3, font, QStringLiteral("dddd, d MMMM yyyy"), QString());
    const QDateTime moment(QDate(2020, 12, 30), QTime(12, 0));
    const QString text = QStringLiteral("Wednesday, 30 December 2020");
    const QSize wide(2000, 100);
    const RecordingDevice measure(wide);
    const QRectF glyphs = testsupport::inkBox(measure.referenceText(measure.rect(), Qt::AlignCenter, text, font),
                                              measure);
    const qreal reach = qMax(1000 - glyphs.left(), glyphs.right() - 1000);
    const int width = int(std::ceil(share * 2 * reach + extra));

    RecordingDevice device(QSize(width, 100));
    record(device, moment, settings);
    const QVector<PaintOp> texts = device.ops(PaintOp::Text);
    QCOMPARE(testsupport::joinedText(texts), text);
    if (fits) {
        // Exactly where and as large as drawText puts it.
        const QVector<PaintOp> reference = device.referenceText(device.rect(), Qt::AlignCenter, text, font);
        testsupport::compareTextItems(texts, reference);
        for (const PaintOp& op : texts)
            QCOMPARE(op.font, reference.first().font);
        QCOMPARE(QFontInfo(texts.first().font).pixelSize(), 40);
        return;
    }
    // Smaller, inside the frame, and no smaller than it needs: the glyphs span most of the width.
    const QRectF ink = testsupport::inkBox(texts, device);
    QVERIFY2(device.rect().contains(ink), qPrintable(testsupport::describe(ink)));
    QVERIFY(testsupport::lineHeight(texts.first().font, device) < testsupport::lineHeight(font, device));
    QVERIFY2(ink.width() > 0.9 * width, qPrintable(QStringLiteral("%1 of %2").arg(ink.width()).arg(width)));
}

void TestTextFit::measuredGlyphsAreTheDrawnOnes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QFont>("font");

    const int centre = Qt::AlignCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const QFont italic = defaultFont();
    const QFont sans = pixelFont(QStringLiteral("DejaVu Sans"), 33);
    QTest::newRow("italic, centred") << "Wednesday, 30 December 2020" << centre << italic;
    QTest::newRow("italic, right-aligned") << "December" << right << italic;
    QTest::newRow("trailing spaces") << "10:30   " << centre << sans;
    QTest::newRow("leading spaces, right-aligned") << "   5 s" << right << sans;
    QTest::newRow("tab and return") << "10\t30\r45" << centre << sans;
    QTest::newRow("two lines, centred") << "Wednesday\n30 December" << centre << sans;
    QTest::newRow("three lines, right-aligned") << "a\nlonger line\nb" << right << italic;
    QTest::newRow("top and left") << "2020" << int(Qt::AlignLeft | Qt::AlignTop) << sans;
    QTest::newRow("bottom") << "2020" << int(Qt::AlignHCenter | Qt::AlignBottom) << sans;
}

void TestTextFit::measuredGlyphsAreTheDrawnOnes()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QFont, font);

    // Where drawText puts the glyphs, found from the items it hands the paint engine.
    const RecordingDevice device(QSize(1920, 1080));
    const QRectF rect(100.25, 50.5, 1500, 700);
    const QRectF drawn = testsupport::inkBox(device.referenceText(rect, flags, text, font), device);
    QVERIFY(!drawn.isEmpty());
    // Text positions are whole 64ths of a pixel.
    const QRectF measured = textfit::inkOf(font, &device, rect, flags, text);
    const qreal edges[4][2] = {{measured.left(), drawn.left()}, {measured.top(), drawn.top()},
                               {measured.right(), drawn.right()}, {measured.bottom(), drawn.bottom()}};
    for (const auto& edge : edges)
        QVERIFY2(qAbs(edge[0] - edge[1]) < 1.0 / 32,
                 qPrintable(testsupport::describe(measured) + QStringLiteral(" vs ") + testsupport::describe(drawn)));
}

void TestTextFit::datesDrawWithGlyphs_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QFontDatabase::WritingSystem>("script");
    // The italic fallback faces of the usual fonts lack Arabic; their upright ones have it.
    QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << QFontDatabase::Arabic;
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << QFontDatabase::Japanese;
    QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey) << QFontDatabase::Latin;
}

void TestTextFit::datesDrawWithGlyphs()
{
    QFETCH(QLocale, locale);
    QFETCH(QFontDatabase::WritingSystem, script);
    if (QFontDatabase().families(script).isEmpty())
        QSKIP("no font for this script is installed");

    // The locale's long date, as a pattern of quoted text, in the default face and its italic font.
    const QString date = locale.toString(QDate(2024, 5, 17), QLocale::LongFormat);
    QString quoted = date;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const Settings settings = settingsFor(Settings::defaults().mode, defaultFont(),
                                          QLatin1Char('\'') + quoted + QLatin1Char('\''), QStringLiteral("HH:mm"));
    QVERIFY(defaultFont().italic());
    RecordingDevice device(QSize(1920, 1080));
    record(device, QDateTime(QDate(2024, 5, 17), QTime(10, 30)), settings);

    QString drawn;
    for (const PaintOp& op : device.ops()) {
        if (op.kind != PaintOp::Text)
            continue;
        drawn += op.text;
        QVERIFY2(boxesIn(op) == 0, qPrintable(QStringLiteral("%1 boxes in '%2' in %3")
                                                  .arg(boxesIn(op))
                                                  .arg(op.text, op.font.toString())));
    }
    // Every character of the date was drawn (items split by script, not lost).
    for (const QChar c : date) {
        if (!c.isSpace())
            QVERIFY2(drawn.contains(c), qPrintable(date));
    }
}

void TestTextFit::largeGlyphsLookAsDrawTextDrawsThem_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRect>("clip");

    QFont italic = pixelFont(QStringLiteral("DejaVu Serif"), 200);
    italic.setItalic(true);
    QFont aliased = pixelFont(QStringLiteral("DejaVu Sans"), 150);
    aliased.setStyleStrategy(QFont::NoAntialias);
    const QString time = QStringLiteral("12:34:56");
    // Just above the size the toolkit still keeps glyphs as pictures.
    QTest::newRow("65 pixels") << pixelFont(QStringLiteral("DejaVu Sans"), 65) << time << QTransform() << QRect();
    QTest::newRow("italic, letters and accents") << italic << QStringLiteral("\u00c4rger \u0177 2026") << QTransform()
                                                  << QRect();
    QTest::newRow("no antialiasing") << aliased << time << QTransform() << QRect();
    // A high-DPI screen scales the face; a drifting face moves by fractions, partly off the frame's left edge.
    QTest::newRow("scaled and moved") << pixelFont(QStringLiteral("DejaVu Sans Mono"), 90) << time
                                      << QTransform::fromTranslate(-160.37, 13.6).scale(1.5, 1.5) << QRect();
    QTest::newRow("small font, scaled large") << pixelFont(QStringLiteral("DejaVu Sans"), 40) << time
                                              << QTransform::fromScale(2.5, 2.5) << QRect();
    // A turning second draws only the glyphs that reach into the clip.
    QTest::newRow("clipped") << pixelFont(QStringLiteral("DejaVu Sans"), 180) << time << QTransform()
                             << QRect(700, 100, 300, 200);
    // Glyphs drawn into each other's pixels are filled together, those apart each on its own.
    QFont tight = pixelFont(QStringLiteral("DejaVu Sans"), 180);
    tight.setLetterSpacing(QFont::PercentageSpacing, 60);
    QTest::newRow("glyphs overlapping") << tight << time << QTransform() << QRect();
    QTest::newRow("glyphs overlapping, clipped") << tight << time << QTransform() << QRect(600, 100, 260, 200);
    QTest::newRow("glyphs overlapping, scaled and moved")
        << tight << time << QTransform::fromTranslate(-40.29, 3.55).scale(0.75, 0.75) << QRect();
}

void TestTextFit::largeGlyphsLookAsDrawTextDrawsThem()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(QTransform, transform);
    QFETCH(QRect, clip);

    const QSize size(1400, 500);
    const QRectF place(20.3, 40.7, 1300, 400);
    const int flags = Qt::AlignCenter;
    // A second, smaller line in another font first: kept glyphs must come from the font asked for.
    const QFont other = pixelFont(QStringLiteral("DejaVu Serif"), 80);
    const QRectF otherPlace(0, 0, 1400, 100);
    const auto draw = [&](const QColor& colour, bool byToolkit) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setTransform(transform);
        if (!clip.isNull())
            painter.setClipRect(transform.inverted().mapRect(QRectF(clip)));
        textdrawing::prepare(&painter, colour);
        for (const auto& [lineFont, linePlace] : {std::make_pair(other, otherPlace), std::make_pair(font, place)}) {
            painter.setFont(lineFont);
            if (!byToolkit) {
                textdrawing::drawLine(&painter, linePlace, flags, text, false);
                continue;
            }
            // The toolkit's own drawing of the same fitted line.
            const textfit::Line line = textfit::fit(lineFont, &image, linePlace, flags, text);
            painter.setFont(line.font);
            painter.drawText(line.rect, flags, text);
        }
        return image;
    };
    const QImage expected = draw(kText, true);
    int textPixels = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            textPixels += qGreen(expected.pixel(x, y)) > 0;
    }
    QVERIFY(textPixels > 1000);
    // The same lines drawn often enough in another colour to be kept must not stand in for these.
    for (int time = 0; time < 3; ++time)
        draw(Qt::red, false);
    // A line drawn again is laid from pixels kept of it: the first, second and third time look the same.
    for (int time = 0; time < 3; ++time)
        QCOMPARE(testsupport::differingPixels(draw(kText, false), expected), 0);
}

void TestTextFit::changedDigitsLayOutAsAFreshLine_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qreal>("width");

    const int centre = Qt::AlignCenter;
    const qreal wide = 1700;
    const QFont sans = pixelFont(QStringLiteral("DejaVu Sans"), 200);
    QFont spaced = sans;
    spaced.setLetterSpacing(QFont::PercentageSpacing, 130);
    QFont italic = defaultFont();
    italic.setItalic(true);
    // Each pair as a running clock shows them one after the other in one place.
    QTest::newRow("a second turns") << defaultFont() << centre << "12:59:58" << "12:59:59" << wide;
    QTest::newRow("every digit turns") << defaultFont() << centre << "09:59:59" << "10:00:00" << wide;
    QTest::newRow("twelve-hour, with letters") << sans << centre << "9:05:07 PM" << "9:05:08 PM" << wide;
    QTest::newRow("letters change too") << sans << centre << "11:59:59 AM" << "12:00:00 PM" << wide;
    QTest::newRow("one digit more") << sans << centre << "9:59:59" << "10:00:00" << wide;
    const QFont small = pixelFont(QStringLiteral("DejaVu Sans"), 33);
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("gauge number, right-aligned") << small << right << "7" << "8" << wide;
    QTest::newRow("italic date") << italic << centre << "Wednesday, 30 December 2020" << "Thursday, 31 December 2020"
                                 << wide;
    QTest::newRow("italic, same length") << italic << centre << "30.12.2020 23:59" << "31.12.2020 00:00" << wide;
    QTest::newRow("letter-spaced") << spaced << centre << "23:59:59" << "00:00:00" << wide;
    const QFont typewriter = pixelFont(QStringLiteral("Special Elite"), 150);
    const QFont pixels = pixelFont(QStringLiteral("gallant12x22"), 88);
    QTest::newRow("typewriter font") << typewriter << centre << "23:58" << "23:59" << wide;
    QTest::newRow("pixel font") << pixels << centre << "10:30" << "10:31" << wide;
    QTest::newRow("beside Cyrillic") << sans << centre << QStringLiteral("12:30 \u0447")
                                     << QStringLiteral("12:31 \u0447") << wide;
    QTest::newRow("Arabic-Indic digits") << sans << centre << QStringLiteral("\u0661\u0662:\u0663\u0660")
                                          << QStringLiteral("\u0661\u0662:\u0663\u0661") << wide;
    // Fitting makes a line smaller where its glyphs poke out of the place: a one fits where a four does not.
    const QImage device(1920, 1080, QImage::Format_RGB32);
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const qreal ones = textfit::inkOf(sans, &device, QRectF(0, 0, wide, 400), left, QStringLiteral("1111")).right();
    QTest::newRow("digits no longer fit") << sans << left << "1111" << "4444" << ones + 0.5;
}

void TestTextFit::changedDigitsLayOutAsAFreshLine()
{
    QFETCH(QFont, font);
    QFETCH(int, flags);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(qreal, width);

    // Where a line's digits alone changed, the new line must be what laying it out afresh gives: the same
    // place moved down by whole pixels, where nothing was fitted before, gives that line.
    const QImage device(1920, 1080, QImage::Format_RGB32);
    const QRectF place(100.25, 50.5, width, 400);
    static int rows = 0;
    const QPointF shift(0, 4096.0 * ++rows);
    textfit::fit(font, &device, place, flags, before);
    const textfit::Line line = textfit::fit(font, &device, place, flags, after);
    const textfit::Line fresh = textfit::fit(font, &device, place.translated(shift), flags, after);
    QVERIFY(!line.glyphs.isEmpty());
    QCOMPARE(line.font, fresh.font);
    QCOMPARE(line.changed, fresh.changed);
    QCOMPARE(line.rect.translated(shift), fresh.rect);
    QCOMPARE(line.ink.translated(shift), fresh.ink);
    QCOMPARE(line.glyphs.size(), fresh.glyphs.size());
    for (int g = 0; g < line.glyphs.size(); ++g) {
        QCOMPARE(line.glyphs[g].index, fresh.glyphs[g].index);
        QCOMPARE(line.glyphs[g].position + shift, fresh.glyphs[g].position);
        QCOMPARE(line.glyphs[g].ink.translated(shift), fresh.glyphs[g].ink);
    }
    QCOMPARE(line.runs.size(), fresh.runs.size());
    for (int r = 0; r < line.runs.size(); ++r) {
        QCOMPARE(line.runs[r].glyphIndexes(), fresh.runs[r].glyphIndexes());
        QCOMPARE(line.runs[r].rawFont(), fresh.runs[r].rawFont());
        QVector<QPointF> moved = line.runs[r].positions();
        for (QPointF& position : moved)
            position += shift;
        QCOMPARE(moved, fresh.runs[r].positions());
    }
}

VESPERA_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
