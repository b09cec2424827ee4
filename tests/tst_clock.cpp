#include "support/clockpixels.h"
#include "support/testmain.h"

#include "clock/clockreading.h"
#include "clock/framecomposer.h"
#include "clock/qtclock.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

using testsupport::differingPixels;

namespace {

const QColor kBackground(10, 20, 30);
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kYellow = 0xffffff00;
constexpr int kFrameTimeoutMs = 2000; // fifty frames, room for a busy machine

QtApplication* app()
{
    return QtApplication::instance();
}

/// A picture in four quadrants: red, green above; blue, yellow below.
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, halfW, halfH, QColor(kRed));
    painter.fillRect(halfW, 0, size.width() - halfW, halfH, QColor(kGreen));
    painter.fillRect(0, halfH, halfW, size.height() - halfH, QColor(kBlue));
    painter.fillRect(halfW, halfH, size.width() - halfW, size.height() - halfH, QColor(kYellow));
    return image;
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void imageSizeRule_data();
    void imageSizeRule();
    void imageFollowsWidget_data();
    void imageFollowsWidget();
    void widgetWithoutArea();
    void sizeHints();
    void settingShowsInNextFrames_data();
    void settingShowsInNextFrames();
    void frameStretchedUnsmoothed();
    void repaintsOnlyWhenFrameChanges_data();
    void repaintsOnlyWhenFrameChanges();
    void secondTurnsWithWallClock();
    void windowKeepsComposedFrame_data();
    void windowKeepsComposedFrame();
    void uncoveredPartShowsAgain_data();
    void uncoveredPartShowsAgain();

private:
    QString savedPicture(const QString& name, const QImage& image);

    QTemporaryDir m_dir;
};

void TestClock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
}

void TestClock::init()
{
    clockreading::unpin();
    app()->setColorBackground(kBackground);
    app()->setFilenameImage(QString());
    app()->setImageMode(0);
    app()->setMode(4); // date and time: text in the middle, corners free
}

QString TestClock::savedPicture(const QString& name, const QImage& image)
{
    const QString file = m_dir.filePath(name);
    if (!image.save(file))
        qFatal("cannot write a test picture");
    return file;
}

void TestClock::imageSizeRule_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("image");

    const QSize hd(1920, 1080);
    QTest::newRow("full screen 1920x1080") << hd << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("800x600 on 1280x1024") << QSize(1280, 1024) << QSize(800, 600) << QSize(1280, 960);
    QTest::newRow("full screen 1280x1024") << QSize(1280, 1024) << QSize(1280, 1024) << QSize(1280, 1024);
    // 1920 x 3 / 7 = 822.86: the product first, then the quotient truncated.
    QTest::newRow("height truncated") << hd << QSize(7, 3) << QSize(1920, 822);
    QTest::newRow("wider than the screen") << hd << QSize(1920, 1) << QSize(1920, 1);
    // At the screen's width these would hold more pixels than the screen:
    // scaled down, ratio kept (1662 x 1246 is 4:3 truncated).
    QTest::newRow("800x600 on 1920x1080") << hd << QSize(800, 600) << QSize(1662, 1246);
    QTest::newRow("400x300 on 1920x1080") << hd << QSize(400, 300) << QSize(1662, 1246);
    QTest::newRow("tall widget") << hd << QSize(300, 400) << QSize(1247, 1662);
    QTest::newRow("1x1 host") << hd << QSize(1, 1) << QSize(1440, 1440);
    QTest::newRow("4000x4000 host") << hd << QSize(4000, 4000) << QSize(1440, 1440);
    QTest::newRow("1x200 host") << hd << QSize(1, 200) << QSize(101, 20200);
    // The painter's 32767 rows bound it before the screen's pixels do.
    QTest::newRow("1x1080 host") << hd << QSize(1, 1080) << QSize(30, 32400);
    QTest::newRow("1x1080 host on 3840x2160") << QSize(3840, 2160) << QSize(1, 1080) << QSize(30, 32400);
    QTest::newRow("1x100000 host") << hd << QSize(1, 100000) << QSize(1, 32767);
    // No area: at least one pixel each way, never a division by zero.
    QTest::newRow("zero width") << hd << QSize(0, 600) << QSize();
    QTest::newRow("zero height") << hd << QSize(800, 0) << QSize();
    QTest::newRow("zero both") << hd << QSize(0, 0) << QSize();
}

void TestClock::imageSizeRule()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, widget);
    QFETCH(QSize, image);

    const QSize actual = QtClock::imageSize(screen, widget);
    if (image.isValid()) {
        QCOMPARE(actual, image);
    } else {
        QVERIFY(actual.width() >= 1);
        QVERIFY(actual.height() >= 1);
    }
    QVERIFY2(qint64(actual.width()) * actual.height() <= qint64(screen.width()) * screen.height(),
             qPrintable(QStringLiteral("%1x%2 holds more pixels than the screen").arg(actual.width()).arg(actual.height())));
}

void TestClock::imageFollowsWidget_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("image");
    QTest::newRow("800x600") << QSize(800, 600) << QSize(1662, 1246);
    QTest::newRow("400x300") << QSize(400, 300) << QSize(1662, 1246);
    // A frame that lands one to one on the window is drawn straight into it, without an image.
    QTest::newRow("full screen") << QSize(1920, 1080) << QSize(0, 0);
}

void TestClock::imageFollowsWidget()
{
    QFETCH(QSize, widget);
    QFETCH(QSize, image);

    QtClock clock(nullptr);
    if (widget == QGuiApplication::primaryScreen()->geometry().size()) {
        clock.setGeometry(QGuiApplication::primaryScreen()->geometry());
        clock.showFullScreen();
    } else {
        clock.resize(widget);
        clock.show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QCOMPARE(clock.size(), widget);
    QCOMPARE(clock.drawsInWindow(), image.isEmpty());
    QCOMPARE(clock.frame().size(), image);
    if (!image.isEmpty())
        QCOMPARE(clock.frame().format(), QImage::Format_RGB32);

    // Every resize makes a new image by the same rule.
    clock.resize(widget / 2);
    QTRY_COMPARE(clock.size(), widget / 2);
    QVERIFY(!clock.drawsInWindow());
    QCOMPARE(clock.frame().size(), QtClock::imageSize(QSize(1920, 1080), widget / 2));
}

void TestClock::widgetWithoutArea()
{
    QWidget parent;
    parent.resize(300, 200);
    QtClock noWidth(&parent);
    QtClock noHeight(&parent);
    noWidth.setGeometry(0, 0, 0, 100);
    noHeight.setGeometry(0, 0, 100, 0);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    for (const QtClock* clock : {&noWidth, &noHeight}) {
        QVERIFY(!clock->frame().isNull());
        QCOMPARE(clock->frame().width(), 1920);
        QVERIFY(clock->frame().height() >= 1);
    }
    // Frames keep coming for the parent without trouble from the empty children.
    noWidth.repaint();
    noHeight.repaint();
    QTest::qWait(100);
}

void TestClock::sizeHints()
{
    // One logical inch tall with the aspect ratio of the 1920 x 1080 screen at 96 DPI.
    QtClock clock(nullptr);
    QCOMPARE(clock.logicalDpiX(), 96);
    QCOMPARE(clock.minimumSizeHint(), QSize(170, 96));
    QCOMPARE(clock.sizeHint(), QSize(340, 192));
}

void TestClock::settingShowsInNextFrames_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QRgb>("before");
    QTest::addColumn<QRgb>("after");

    // The widget is 400 x 300, so its image is 1662 x 1246; the 800 x 600
    // picture in Full has its green quadrant at the top right.
    const QRgb bg = kBackground.rgb();
    QTest::newRow("background colour") << "ColorBackground" << QPoint(0, 0) << bg << QColor(0x12, 0x34, 0x56).rgb();
    QTest::newRow("picture file") << "FilenameImage" << QPoint(1661, 0) << bg << kGreen;
    QTest::newRow("image mode") << "ImageMode" << QPoint(1661, 0) << kGreen << kRed;
    QTest::newRow("picture deleted") << "deleted" << QPoint(1661, 0) << kGreen << bg;
}

void TestClock::settingShowsInNextFrames()
{
    QFETCH(QString, setting);
    QFETCH(QPoint, probe);
    QFETCH(QRgb, before);
    QFETCH(QRgb, after);

    const QString picture = savedPicture(QStringLiteral("clock.png"), quadrants(QSize(800, 600)));
    if (setting != QLatin1String("FilenameImage") && setting != QLatin1String("ColorBackground"))
        app()->setFilenameImage(picture);
    app()->setImageMode(1);

    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    clock.resize(400, 300);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QTRY_COMPARE(clock.frame().pixel(probe), before);

    // Nothing but the widget's own frame timer repaints from here on.
    if (setting == QLatin1String("ColorBackground"))
        app()->setColorBackground(QColor(after));
    else if (setting == QLatin1String("FilenameImage"))
        app()->setFilenameImage(picture);
    else if (setting == QLatin1String("ImageMode"))
        app()->setImageMode(2); // Mosaic: x = 1919 falls in the third tile's red quadrant
    else
        QVERIFY(QFile::remove(picture));
    QTRY_COMPARE_WITH_TIMEOUT(clock.frame().pixel(probe), after, kFrameTimeoutMs);
}

void TestClock::frameStretchedUnsmoothed()
{
    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    clock.resize(400, 300);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));

    // Full: the quadrants reach the widget's corners only if the whole image is stretched in.
    app()->setFilenameImage(savedPicture(QStringLiteral("corners.png"), quadrants(QSize(800, 600))));
    app()->setImageMode(1);
    QImage shown = clock.grab().toImage();
    QCOMPARE(shown.size(), QSize(400, 300));
    QCOMPARE(shown.pixel(0, 0), kRed);
    QCOMPARE(shown.pixel(399, 0), kGreen);
    QCOMPARE(shown.pixel(0, 299), kBlue);
    QCOMPARE(shown.pixel(399, 299), kYellow);

    // One-pixel black and white columns shrunk 4.8 times: smoothing would blend them into grey.
    QImage stripes(2, 1, QImage::Format_RGB32);
    stripes.setPixel(0, 0, qRgb(0, 0, 0));
    stripes.setPixel(1, 0, qRgb(255, 255, 255));
    app()->setFilenameImage(savedPicture(QStringLiteral("stripes.png"), stripes));
    app()->setImageMode(2);
    shown = clock.grab().toImage();
    int black = 0;
    int white = 0;
    for (int x = 0; x < shown.width(); ++x) {
        const QRgb pixel = shown.pixel(x, 0) & 0xffffff;
        QVERIFY2(pixel == 0 || pixel == 0xffffff, qPrintable(QString::number(pixel, 16)));
        (pixel == 0 ? black : white) += 1;
    }
    QVERIFY(black > 0 && white > 0);
}

void TestClock::repaintsOnlyWhenFrameChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("repaints");

    QTest::newRow("nothing, same second") << "none" << false;
    QTest::newRow("half a second, same second") << "half second" << false;
    QTest::newRow("second turns") << "second" << true;
    QTest::newRow("setting changes") << "setting" << true;
    QTest::newRow("same setting again") << "same setting" << false;
    QTest::newRow("picture file replaced") << "picture" << true;
    QTest::newRow("picture file renamed over") << "renamed" << true;
    QTest::newRow("picture file removed") << "removed" << true;
    QTest::newRow("clock set back an hour") << "back" << true;
    QTest::newRow("clock set forward a day") << "forward" << true;
}

void TestClock::repaintsOnlyWhenFrameChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, repaints);

    const QDateTime moment(QDate(2024, 5, 17), QTime(10, 15, 30, 100));
    clockreading::pin(moment);
    const QString picture = savedPicture(QStringLiteral("changing.png"), quadrants(QSize(800, 600)));
    app()->setFilenameImage(picture);
    app()->setImageMode(1);
    app()->setMode(1); // the bar face changes each second

    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    PaintCounter paints(&clock);
    clock.resize(400, 300);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QTRY_VERIFY(clock.frameCount() > 0);
    // Let the window system's own first repaints settle, then ten ticks of an unchanged second.
    QTest::qWait(200);
    const int frames = clock.frameCount();
    const int painted = paints.count;
    QTest::qWait(400);
    QCOMPARE(clock.frameCount(), frames);
    QCOMPARE(paints.count, painted);

    if (change == QLatin1String("half second")) {
        clockreading::pin(moment.addMSecs(500));
    } else if (change == QLatin1String("second")) {
        clockreading::pin(moment.addMSecs(900));
    } else if (change == QLatin1String("setting")) {
        app()->setColorValue2(QColor(0x12, 0x34, 0x56));
    } else if (change == QLatin1String("same setting")) {
        app()->setMode(1);
    } else if (change == QLatin1String("picture")) {
        // Another picture under the same name, as an editor's save leaves it.
        QTest::qWait(20);
        savedPicture(QStringLiteral("changing.png"), quadrants(QSize(600, 600)));
    } else if (change == QLatin1String("renamed")) {
        const QString other = savedPicture(QStringLiteral("other.png"), quadrants(QSize(600, 600)));
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(picture).constData()) == 0);
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(picture));
    } else if (change == QLatin1String("back")) {
        clockreading::pin(moment.addSecs(-3600));
    } else if (change == QLatin1String("forward")) {
        clockreading::pin(moment.addDays(1));
    }
    if (repaints) {
        QTRY_VERIFY_WITH_TIMEOUT(clock.frameCount() > frames, kFrameTimeoutMs);
        QTRY_VERIFY(paints.count > painted);
    } else {
        QTest::qWait(400);
        QCOMPARE(clock.frameCount(), frames);
        QCOMPARE(paints.count, painted);
    }
    clockreading::unpin();
}

void TestClock::secondTurnsWithWallClock()
{
    // The shown second turns with the wall clock's, however the clock was started. It is shown half a
    // second into a second, so that a timer counting whole seconds from the start would draw each turn
    // half a second late every time, not only when the start happens to fall near a turn.
    constexpr int kStartPhaseMs = 500;
    constexpr int kLatestTurnMs = 300; // far beyond a frame's cost, far short of the start's phase
    constexpr int kTurns = 4;
    app()->setMode(6); // the time face, seconds shown
    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    clock.resize(320, 180);
    QTRY_VERIFY(QTime::currentTime().msec() < kStartPhaseMs);
    QTRY_VERIFY(QTime::currentTime().msec() >= kStartPhaseMs);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QTRY_VERIFY(clock.frameCount() > 0);

    // The wall clock's second when each frame is first seen, and how far into that second.
    QVector<int> lags;
    int frames = clock.frameCount();
    QElapsedTimer watch;
    watch.start();
    while (lags.size() < kTurns && watch.elapsed() < (kTurns + 2) * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (clock.frameCount() != frames) {
            frames = clock.frameCount();
            lags << QTime::currentTime().msec();
        }
    }
    QCOMPARE(lags.size(), kTurns);
    qInfo() << "second turns drawn" << lags << "ms after the wall clock's";
    for (int lag : lags)
        QVERIFY2(lag < kLatestTurnMs, qPrintable(QStringLiteral("a turn drawn %1 ms late").arg(lag)));
}

void TestClock::windowKeepsComposedFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QDateTime>("from");

    // Each turn redraws the face's changed parts only, the picture under them included; the rest of the
    // window must still hold the last frame.
    const QDateTime noon(QDate(2024, 5, 17), QTime(11, 59, 58, 100));
    const QDateTime year(QDate(2024, 12, 31), QTime(23, 59, 59, 500));
    QTest::newRow("time, a second") << 6 << false << noon;
    QTest::newRow("abacus over a picture, a second") << 0 << true << noon;
    QTest::newRow("pie, an hour") << 5 << false << noon.addSecs(1);
    QTest::newRow("watch over a picture, an hour") << 7 << true << noon.addSecs(1);
    QTest::newRow("date and time over a picture, a year") << 4 << true << year;
}

void TestClock::windowKeepsComposedFrame()
{
    QFETCH(int, mode);
    QFETCH(bool, picture);
    QFETCH(QDateTime, from);

    app()->setMode(mode);
    if (picture) {
        app()->setFilenameImage(savedPicture(QStringLiteral("tiles.png"), quadrants(QSize(300, 200))));
        app()->setImageMode(2);
    }
    clockreading::pin(from);
    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    clock.setGeometry(QGuiApplication::primaryScreen()->geometry());
    clock.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QVERIFY(clock.drawsInWindow());
    // On X11 the clock sends its pixels itself: the toolkit keeps no copy of the window.
    QVERIFY(clock.sendsToWindowSystem());
    QVERIFY(clock.backingStore()->size().isEmpty());
    QTRY_VERIFY(clock.frameCount() > 0);
    QTest::qWait(100);

    const int frames = clock.frameCount();
    const QDateTime to = from.addSecs(1);
    clockreading::pin(to);
    QTRY_VERIFY_WITH_TIMEOUT(clock.frameCount() > frames, kFrameTimeoutMs);
    QImage expected(clock.size(), QImage::Format_RGB32);
    FrameComposer composer;
    composer.compose(expected, to, app()->settings());

    // What the X server shows, once the frame has reached it.
    qint64 differing = -1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (differing = differingPixels(
             clock.screen()->grabWindow(clock.winId()).toImage().convertToFormat(QImage::Format_RGB32), expected))
            == 0,
        qPrintable(QStringLiteral("%1 pixels differ from the whole frame").arg(differing)), kFrameTimeoutMs);
    clockreading::unpin();
}

void TestClock::uncoveredPartShowsAgain_data()
{
    QTest::addColumn<QRect>("cover");

    // The X server keeps no pixels of a covered window: it asks for them again when they show.
    QTest::newRow("over the time") << QRect(700, 450, 520, 300);
    QTest::newRow("over a corner") << QRect(0, 0, 300, 200);
    QTest::newRow("the whole screen") << QRect(0, 0, 1920, 1080);
}

void TestClock::uncoveredPartShowsAgain()
{
    QFETCH(QRect, cover);

    const QDateTime moment(QDate(2024, 5, 17), QTime(11, 59, 58, 100));
    clockreading::pin(moment);
    QtClock clock(nullptr);
    app()->showSettingsIn(&clock);
    clock.setGeometry(QGuiApplication::primaryScreen()->geometry());
    clock.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    QVERIFY(clock.sendsToWindowSystem());
    QImage expected(clock.size(), QImage::Format_RGB32);
    FrameComposer composer;
    composer.compose(expected, moment, app()->settings());
    const auto shown = [&] {
        return clock.screen()->grabWindow(clock.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QTRY_COMPARE_WITH_TIMEOUT(differingPixels(shown(), expected), qint64(0), kFrameTimeoutMs);

    // A window of another colour over part of the clock, then gone.
    QWidget over(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    over.setAutoFillBackground(true);
    QPalette red = over.palette();
    red.setColor(QPalette::Window, Qt::red);
    over.setPalette(red);
    over.setGeometry(cover);
    over.show();
    QVERIFY(QTest::qWaitForWindowExposed(&over));
    QTRY_VERIFY_WITH_TIMEOUT(differingPixels(shown(), expected) > 0, kFrameTimeoutMs);
    over.hide();

    qint64 differing = -1;
    QTRY_VERIFY2_WITH_TIMEOUT((differing = differingPixels(shown(), expected)) == 0,
                              qPrintable(QStringLiteral("%1 pixels differ from the frame").arg(differing)),
                              kFrameTimeoutMs);
    clockreading::unpin();
}

VESPERA_TEST_MAIN_X11(TestClock)
#include "tst_clock.moc"
