#include "support/testmain.h"

#include "clock/facetable.h"
#include "clock/framecomposer.h"
#include "clock/qtvisual.h"
#include "faces/textshadow.h"
#include "support/facerendering.h"

#include <memory>

// The text shadow: a halo in black or white, whichever contrasts with the text colour, right beside the
// glyphs of every face that draws text, and nothing of it without the setting.

namespace {

QImage render(const QSize& size, const Settings& settings)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    FrameComposer composer;
    composer.compose(image, QDateTime(QDate(2020, 12, 30), QTime(23, 59, 58)), settings);
    return image;
}

// Whether the pixel shows something drawn over the background. An abacus bead in the background's own colour
// is laid from its pixels drawn alone, which may leave its edge a shade off the background.
bool drawnOver(QRgb pixel, QRgb background)
{
    constexpr int kShades = 2;
    return qAbs(qRed(pixel) - qRed(background)) > kShades || qAbs(qGreen(pixel) - qGreen(background)) > kShades
        || qAbs(qBlue(pixel) - qBlue(background)) > kShades;
}

// How far the pixel has gone from the background towards the halo colour: 0 not at all, 1 all the way.
qreal towards(QRgb pixel, const QColor& background, const QColor& halo)
{
    const auto share = [](int value, int from, int to) { return from == to ? 1.0 : qreal(value - from) / (to - from); };
    return qMin(share(qRed(pixel), background.red(), halo.red()),
                qMin(share(qGreen(pixel), background.green(), halo.green()),
                     share(qBlue(pixel), background.blue(), halo.blue())));
}

// Whether the face writes any text at all: some faces are only hands and marks.
bool drawsText(const facetable::Face& face)
{
    const std::unique_ptr<QtVisual> visual(face.make(nullptr));
    testsupport::RecordingDevice device(QSize(640, 360));
    testsupport::recordFace(*visual, device);
    return !device.ops(testsupport::PaintOp::Text).isEmpty();
}

} // namespace

class TestTextShadow : public QObject
{
    Q_OBJECT

private slots:
    void contrastingColour_data();
    void contrastingColour();
    void haloBesideGlyphs_data();
    void haloBesideGlyphs();
};

void TestTextShadow::contrastingColour_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("shadow");

    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("yellow") << QColor(255, 255, 0) << QColor(Qt::black);
    QTest::newRow("pure green") << QColor(0, 255, 0) << QColor(Qt::black);
    QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
    QTest::newRow("pure blue") << QColor(0, 0, 255) << QColor(Qt::white);
    QTest::newRow("dark grey") << QColor(80, 80, 80) << QColor(Qt::white);
    QTest::newRow("light grey") << QColor(170, 170, 170) << QColor(Qt::black);
    // An invalid text colour draws black.
    QTest::newRow("invalid") << QColor() << QColor(Qt::white);
}

void TestTextShadow::contrastingColour()
{
    QFETCH(QColor, text);
    QFETCH(QColor, shadow);
    QCOMPARE(textshadow::contrasting(text), shadow);
}

void TestTextShadow::haloBesideGlyphs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("halo");

    // White text on a pale background gets a black halo; dark text on a dark one a white halo.
    const QColor pale(0xd8, 0xe4, 0xf0);
    const QColor dark(0x30, 0x28, 0x20);
    const QColor navy(0, 0, 0x80);
    for (const facetable::Face& face : facetable::faces()) {
        if (!drawsText(face))
            continue;
        QTest::addRow("%s, white on pale", qPrintable(face.name)) << face.mode << QColor(Qt::white) << pale
                                                                  << QColor(Qt::black);
        QTest::addRow("%s, navy on dark", qPrintable(face.name)) << face.mode << navy << dark << QColor(Qt::white);
    }
}

void TestTextShadow::haloBesideGlyphs()
{
    QFETCH(int, mode);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(QColor, halo);

    // Rods, beads, bars and gauges in the background colour: only text shows.
    Settings settings = Settings::defaults();
    settings.mode = mode;
    settings.colorBackground = background;
    settings.colorValue1 = background;
    settings.colorValue2 = background;
    settings.colorText = text;
    settings.textShadow = false;
    const QSize size(1920, 1080);
    const QImage plain = render(size, settings);
    settings.textShadow = true;
    const QImage shadowed = render(size, settings);

    // Beside a glyph: two pixels out from the first and the last glyph pixel of each pixel row.
    QVector<QPoint> beside;
    const QRgb backgroundPixel = background.rgb();
    for (int y = 0; y < size.height(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < size.width(); ++x) {
            if (drawnOver(plain.pixel(x, y), backgroundPixel)) {
                last = x;
                if (first < 0)
                    first = x;
            }
        }
        if (first >= 2)
            beside << QPoint(first - 2, y);
        if (last >= 0 && last + 2 < size.width())
            beside << QPoint(last + 2, y);
    }
    QVERIFY2(beside.size() > 20, qPrintable(QString::number(beside.size())));

    int strong = 0;
    for (const QPoint& point : beside) {
        // Without the shadow the background shows there; with it, the halo's colour.
        QVERIFY(!drawnOver(plain.pixel(point), backgroundPixel));
        const qreal share = towards(shadowed.pixel(point), background, halo);
        QVERIFY2(share > 0.3, qPrintable(QStringLiteral("(%1, %2) is %3")
                                             .arg(point.x()).arg(point.y()).arg(QColor(shadowed.pixel(point)).name())));
        strong += share > 0.7;
    }
    QVERIFY2(strong > 0.8 * beside.size(), qPrintable(QStringLiteral("%1 of %2").arg(strong).arg(beside.size())));

    // The glyphs themselves are drawn over the halo as without it: inside their strokes, away from the
    // antialiased edges, nothing changes.
    const QRgb textPixel = text.rgb();
    const auto inStroke = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (plain.pixel(x + dx, y + dy) != textPixel)
                    return false;
        return true;
    };
    int glyphPixels = 0;
    for (int y = 1; y + 1 < size.height(); ++y) {
        for (int x = 1; x + 1 < size.width(); ++x) {
            if (inStroke(x, y)) {
                ++glyphPixels;
                QCOMPARE(shadowed.pixel(x, y), textPixel);
            }
        }
    }
    QVERIFY(glyphPixels > 50);
}

VESPERA_TEST_MAIN(TestTextShadow)
#include "tst_textshadow.moc"
