#include "support/testmain.h"

#include "app/preview.h"
#include "clock/clockreading.h"
#include "clock/framecomposer.h"
#include "clock/qtclock.h"
#include "support/xdisplay.h"

#include <QGuiApplication>
#include <QScreen>

// A screen of twice as many device pixels as logical ones (QT_SCALE_FACTOR=2
// on a 1920 x 1080 server, a 960 x 540 logical screen): the clock's frame at
// the device pixels, shown 1:1, with the layout of the logical screen and the
// edges as sharp as on a screen of one device pixel per logical one.

namespace {

const QDateTime kMoment(QDate(2024, 5, 17), QTime(10, 8, 30));
const QSize kLogical(960, 540);
const QSize kDevice(1920, 1080);

enum class Pixel { Background, Lit, Between };

// Background black, drawing white: anything else is a partly covered pixel.
Pixel classify(QRgb pixel)
{
    const int level = qGray(pixel);
    return level <= 8 ? Pixel::Background : level >= 247 ? Pixel::Lit : Pixel::Between;
}

// Along one column from top to bottom: the rows of lit pixels and of partly covered ones.
struct Crossing
{
    int firstLit = -1;
    int lastLit = -1;
    int between = 0;
};

Crossing crossColumn(const QImage& image, int x, int top, int bottom)
{
    Crossing crossing;
    for (int y = top; y <= bottom; ++y) {
        const Pixel pixel = classify(image.pixel(x, y));
        if (pixel == Pixel::Lit) {
            if (crossing.firstLit < 0)
                crossing.firstLit = y;
            crossing.lastLit = y;
        } else if (pixel == Pixel::Between) {
            ++crossing.between;
        }
    }
    return crossing;
}

QRect litBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (classify(image.pixel(x, y)) != Pixel::Background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QtApplication* app()
{
    return QtApplication::instance();
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void imageSizeRule_data();
    void imageSizeRule();
    void fullScreenFrameAtDevicePixels();
    void linesAsSharpAsAtOneToOne();
    void textKeepsLayoutAtDevicePixels();
    void turnDrawsItsPartsAtDevicePixels();
    void previewFillsItsHost();

private:
    QImage deviceFrame();
    QImage shownPixels();
    QImage logicalFrame();

    std::unique_ptr<QtClock> m_clock;
};

void TestHiDpi::initTestCase()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->geometry().size(), kLogical);
    clockreading::pin(kMoment);
}

void TestHiDpi::init()
{
    app()->setColorBackground(Qt::black);
    app()->setColorValue1(Qt::white);
    app()->setColorValue2(Qt::white);
    app()->setColorText(Qt::white);
    app()->setFontText(QFont(QStringLiteral("DejaVu Sans"), 30));
    app()->setDateFormat(QStringLiteral("d MMMM yyyy"));
    app()->setTimeFormat(QStringLiteral("hh:mm"));
    app()->setFilenameImage(QString());
}

void TestHiDpi::cleanup()
{
    m_clock.reset();
}

// The frame of a full-screen clock on the screen of two device pixels per logical one.
QImage TestHiDpi::deviceFrame()
{
    m_clock = std::make_unique<QtClock>(nullptr);
    app()->showSettingsIn(m_clock.get());
    m_clock->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_clock->showFullScreen();
    if (!QTest::qWaitForWindowExposed(m_clock.get()))
        return QImage();
    if (!m_clock->drawsInWindow())
        return QImage();
    // The pixels the X server shows, one to one.
    QImage shown;
    const bool drawn = QTest::qWaitFor([&] {
        shown = shownPixels();
        return shown.size() == kDevice && litBounds(shown).isValid();
    });
    return drawn ? shown : QImage();
}

// What the clock's window shows on the X server, one image pixel to a device pixel.
QImage TestHiDpi::shownPixels()
{
    QImage shown = m_clock->screen()->grabWindow(m_clock->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1.0);
    return shown;
}

// The frame a screen of the logical size at one device pixel per logical one shows.
QImage TestHiDpi::logicalFrame()
{
    QImage image(kLogical, QImage::Format_RGB32);
    FrameComposer composer;
    composer.compose(image, kMoment, app()->settings());
    return image;
}

void TestHiDpi::imageSizeRule_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("image");

    QTest::newRow("full screen at 2") << QSize(960, 540) << QSize(960, 540) << 2.0 << QSize(1920, 1080);
    // At the screen's width 1920 x 1084, a few rows more than the screen's pixels.
    QTest::newRow("dialog preview at 2") << QSize(960, 540) << QSize(340, 192) << 2.0 << QSize(1916, 1081);
    QTest::newRow("full screen at 1.5") << QSize(1280, 720) << QSize(1280, 720) << 1.5 << QSize(1920, 1080);
    QTest::newRow("full screen at 1") << QSize(1920, 1080) << QSize(1920, 1080) << 1.0 << QSize(1920, 1080);
    QTest::newRow("no ratio reported") << QSize(1920, 1080) << QSize(1920, 1080) << 0.0 << QSize(1920, 1080);
    QTest::newRow("1x1 host at 2") << QSize(960, 540) << QSize(1, 1) << 2.0 << QSize(1440, 1440);
}

void TestHiDpi::imageSizeRule()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, widget);
    QFETCH(double, ratio);
    QFETCH(QSize, image);
    QCOMPARE(QtClock::imageSize(screen, widget, ratio), image);
}

void TestHiDpi::fullScreenFrameAtDevicePixels()
{
    app()->setMode(7);
    const QImage shown = deviceFrame();
    QCOMPARE(m_clock->size(), kLogical);
    // Drawn straight into the window's device pixels, without an image as large as the screen.
    QVERIFY(m_clock->drawsInWindow());
    QVERIFY(m_clock->frame().isNull());
    QCOMPARE(shown.size(), kDevice);

    // The window shows the frame of the device pixels pixel for pixel: neither stretched nor smoothed.
    QImage frame(kDevice, QImage::Format_RGB32);
    FrameComposer composer;
    composer.compose(frame, kMoment, app()->settings(), 2.0);
    QCOMPARE(shown, frame);

    // A repaint the window system asks for draws the same pixels.
    const QPixmap grabbed = m_clock->grab();
    QCOMPARE(grabbed.devicePixelRatio(), 2.0);
    QImage pixels = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(1.0);
    QCOMPARE(pixels, frame);
}

void TestHiDpi::linesAsSharpAsAtOneToOne()
{
    // The watch's three o'clock mark: a thick horizontal line whose edges fall
    // between pixel rows, so each edge has one partly covered row.
    app()->setMode(7);
    const QImage device = deviceFrame();
    const QImage logical = logicalFrame();
    QVERIFY(!device.isNull());

    const double radius = 0.8 * kLogical.height() / 2; // 216 logical pixels
    const int column = qRound(kLogical.width() / 2 + radius);
    const int middle = kLogical.height() / 2;
    const Crossing one = crossColumn(logical, column, middle - 30, middle + 30);
    const Crossing two = crossColumn(device, 2 * column, 2 * (middle - 30), 2 * (middle + 30));
    QVERIFY(one.firstLit > 0 && two.firstLit > 0);

    // The same place and thickness, in twice the pixels.
    const QString rows =
        QStringLiteral("%1-%2 and %3-%4").arg(one.firstLit).arg(one.lastLit).arg(two.firstLit).arg(two.lastLit);
    QVERIFY2(qAbs(two.firstLit - 2 * one.firstLit) <= 2, qPrintable(rows));
    QVERIFY2(qAbs(two.lastLit - 2 * one.lastLit - 1) <= 2, qPrintable(rows));
    // At most one partly covered pixel at each edge, as at one to one;
    // a frame drawn small and stretched would have two.
    QVERIFY2(one.between <= 2, qPrintable(QString::number(one.between)));
    QVERIFY2(two.between <= 2, qPrintable(QString::number(two.between)));
    const QImage stretched = logical.scaled(kDevice, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(crossColumn(stretched, 2 * column, 2 * (middle - 30), 2 * (middle + 30)).between > 2);
}

void TestHiDpi::textKeepsLayoutAtDevicePixels()
{
    app()->setMode(4);
    const QImage device = deviceFrame();
    const QImage logical = logicalFrame();
    QVERIFY(!device.isNull());

    // The text takes the same share of the frame.
    const QRect one = litBounds(logical);
    const QRect two = litBounds(device);
    QVERIFY(one.width() > 100 && one.height() > 50);
    const QString bounds = QStringLiteral("%1,%2 %3x%4 and %5,%6 %7x%8")
                               .arg(one.x()).arg(one.y()).arg(one.width()).arg(one.height())
                               .arg(two.x()).arg(two.y()).arg(two.width()).arg(two.height());
    QVERIFY2(qAbs(two.left() - 2 * one.left()) <= 6 && qAbs(two.right() - 2 * one.right()) <= 6, qPrintable(bounds));
    QVERIFY2(qAbs(two.top() - 2 * one.top()) <= 6 && qAbs(two.bottom() - 2 * one.bottom()) <= 6, qPrintable(bounds));

    // Drawn at the device pixels: glyph edges split the squares of four
    // device pixels that a stretched logical pixel would fill alike.
    int split = 0;
    for (int y = two.top() & ~1; y + 1 <= two.bottom(); y += 2) {
        for (int x = two.left() & ~1; x + 1 <= two.right(); x += 2) {
            const QRgb corner = device.pixel(x, y);
            if (device.pixel(x + 1, y) != corner || device.pixel(x, y + 1) != corner
                || device.pixel(x + 1, y + 1) != corner)
                ++split;
        }
    }
    QVERIFY2(split > 500, qPrintable(QString::number(split)));
}

void TestHiDpi::turnDrawsItsPartsAtDevicePixels()
{
    // A minute turns on the time face: only its changed glyphs are drawn again, in device pixels, and the
    // window keeps the rest of the last frame.
    app()->setMode(6);
    QVERIFY(!deviceFrame().isNull());
    const int frames = m_clock->frameCount();
    const QDateTime next = kMoment.addSecs(60);
    clockreading::pin(next);
    QTRY_VERIFY(m_clock->frameCount() > frames);
    QImage expected(kDevice, QImage::Format_RGB32);
    FrameComposer composer;
    composer.compose(expected, next, app()->settings(), 2.0);
    const bool same = QTest::qWaitFor([&] { return shownPixels() == expected; });
    clockreading::pin(kMoment);
    QVERIFY(same);
}

void TestHiDpi::previewFillsItsHost()
{
    // The host's size comes in device pixels: the preview covers it exactly, not a quarter of it.
    testsupport::XDisplay x(qEnvironmentVariable("DISPLAY"));
    QVERIFY(x.isOpen());
    const quint32 host = x.createWindow(QRect(30, 40, 320, 200));
    {
        Preview preview(host, nullptr);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.size(), QSize(160, 100));
        QCOMPARE(x.geometry(quint32(preview.winId())), QRect(0, 0, 320, 200));
        // At the screen's device pixels (not its logical ones), in the host's
        // shape: 1920 x 1200 would hold more pixels than the screen.
        QCOMPARE(preview.frame().size(), QSize(1821, 1138));
    }
    x.destroyWindow(host);
}

int main(int argc, char** argv)
{
    // As the program does, and with the scale a 2x desktop sets.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    testsupport::startXServer();
    QtApplication app(argc, argv);
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
