// On a Wayland compositor a window shows the program's own buffers: what the compositor shows must be what
// was drawn, canvas after canvas, and a running clock's window must equal a whole frame after each turn,
// although each buffer is brought up to date with only the pixels it lacks.
//
// The drawing runs in a child process of this test on a private headless sway (the test itself runs on the
// offscreen platform); the child saves what the window should show, and the test compares it with the
// compositor's own screenshot.
#include "clock/clockreading.h"
#include "clock/framecomposer.h"
#include "clock/qtclock.h"
#include "platform/windowpixels.h"
#include "support/clockpixels.h"
#include "support/processes.h"
#include "support/sentcanvases.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/waylandcompositor.h"

#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

using testsupport::differingPixels;
using testsupport::VesperaRun;
using testsupport::WaylandCompositor;

namespace {

// Set in the child's environment: what it draws (its arguments say the rest).
const char* const kChildVariable = "VESPERA_WAYLAND_PIXELS_CHILD";
// Generous: only a hang takes this long (longer in the sanitizer build).
constexpr int kHangTimeoutMs = 20000;
const QColor kBackground(10, 20, 30);

/// A picture in four quadrants: red, green above; blue, yellow below.
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int halfW = size.width() / 2;
    const int halfH = size.height() / 2;
    painter.fillRect(0, 0, halfW, halfH, Qt::red);
    painter.fillRect(halfW, 0, size.width() - halfW, halfH, Qt::green);
    painter.fillRect(0, halfH, halfW, size.height() - halfH, Qt::blue);
    painter.fillRect(halfW, halfH, size.width() - halfW, size.height() - halfH, Qt::yellow);
    return image;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = kHangTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (done())
            return true;
        if (timer.elapsed() > testsupport::scaledMs(timeoutMs))
            return false;
        QTest::qWait(10);
    }
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect rectFrom(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt())
                             : QRect();
}

// The child: a full-screen window that is sent the whole of it, then each canvas (its left half and its
// bottom-right quarter), one straight after the other. Returns what the window should show, or a null image.
QImage showCanvases(QWindow& window, const QStringList& places, QString* failure)
{
    window.setSurfaceType(QSurface::RasterSurface);
    window.showFullScreen();
    if (!QTest::qWaitForWindowExposed(&window)) {
        *failure = QStringLiteral("the window did not show");
        return QImage();
    }
    const std::unique_ptr<platform::WindowPixels> pixels = platform::WindowPixels::forWindow(&window);
    if (!pixels) {
        *failure = QStringLiteral("no sender for the window");
        return QImage();
    }
    // The compositor makes the window full screen once it has a first buffer: the sender's buffers of that
    // first size make way for ones of the screen's.
    const QRect first(QPoint(0, 0), window.size() * window.devicePixelRatio());
    QImage black = pixels->canvas(first);
    black.fill(Qt::black);
    pixels->send(black, QRect(QPoint(0, 0), first.size()), first.topLeft());
    if (!waitFor([&window] { return window.size() == window.screen()->size(); })) {
        *failure = QStringLiteral("the window did not show full screen: %1 x %2")
                       .arg(window.width())
                       .arg(window.height());
        return QImage();
    }
    QVector<QRect> rects;
    for (const QString& place : places)
        rects.append(rectFrom(place));
    const QImage expected = testsupport::sendCanvases(*pixels, window.size() * window.devicePixelRatio(), rects);
    if (expected.isNull())
        *failure = QStringLiteral("a canvas of the wrong size");
    return expected;
}

// The child: a full-screen clock from a pinned moment, turned a second at a time. Returns the whole frame of
// the last moment, or a null image.
QImage turnClock(QtClock& clock, int mode, bool picture, const QDateTime& from, int turns, QString* failure)
{
    QtApplication* app = QtApplication::instance();
    app->setColorBackground(kBackground);
    app->setMode(mode);
    if (picture) {
        const QString file = QDir::home().filePath(QStringLiteral("tiles.png"));
        quadrants(QSize(300, 200)).save(file);
        app->setFilenameImage(file);
        app->setImageMode(2);
    }
    clockreading::pin(from);
    app->showSettingsIn(&clock);
    clock.showFullScreen();
    if (!QTest::qWaitForWindowExposed(&clock) || !waitFor([&clock] { return clock.size() == clock.screen()->size(); })
        || !waitFor([&clock] { return clock.frameCount() > 0; })) {
        *failure = QStringLiteral("the clock did not show full screen");
        return QImage();
    }
    if (!clock.sendsToWindowSystem()) {
        *failure = QStringLiteral("the clock draws through the toolkit's buffers");
        return QImage();
    }
    QTest::qWait(100);
    QDateTime moment = from;
    for (int turn = 0; turn < turns; ++turn) {
        const int frames = clock.frameCount();
        moment = moment.addSecs(1);
        clockreading::pin(moment);
        if (!waitFor([&clock, frames] { return clock.frameCount() > frames; })) {
            *failure = QStringLiteral("no frame for %1").arg(moment.toString(Qt::ISODateWithMs));
            return QImage();
        }
        // The compositor has the frame before the next: each buffer is shown and given back in turn.
        QTest::qWait(50);
    }
    QImage expected(clock.size() * clock.devicePixelRatioF(), QImage::Format_RGB32);
    // Turning seconds touch few of the buffers' pixels: the program does not keep the rest of them mapped.
    const qint64 mappedKib = testsupport::memoryKib(QCoreApplication::applicationPid(), "RssShmem");
    if (mappedKib < 0 || mappedKib >= expected.sizeInBytes() / 1024) {
        *failure = QStringLiteral("%1 KiB of the buffers mapped, one buffer is %2 KiB")
                       .arg(mappedKib)
                       .arg(expected.sizeInBytes() / 1024);
        return QImage();
    }
    FrameComposer composer;
    composer.compose(expected, moment, app->settings());
    return expected;
}

// What the child does, by its arguments: "canvases" OUT PLACE..., or "clock" OUT MODE PICTURE FROM TURNS.
int childMain(int argc, char** argv)
{
    QtApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString failure = QStringLiteral("bad arguments");
    QImage expected;
    // Both go before the application object does.
    QWindow window;
    QtClock clock(nullptr);
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("canvases"))
        expected = showCanvases(window, arguments.mid(3), &failure);
    else if (arguments.size() == 7 && arguments[1] == QLatin1String("clock"))
        expected = turnClock(clock, arguments[3].toInt(), arguments[4] == QLatin1String("1"),
                             QDateTime::fromString(arguments[5], Qt::ISODateWithMs), arguments[6].toInt(), &failure);
    if (expected.isNull() || !expected.save(arguments[2])) {
        std::printf("failed: %s\n", qPrintable(failure));
        std::fflush(stdout);
        return 1;
    }
    std::printf("shown\n");
    std::fflush(stdout);
    // The window stays until the test has taken its screenshot and ends the child.
    return app.exec();
}

} // namespace

class TestWaylandPixels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void compositorShowsWhatWasSent_data();
    void compositorShowsWhatWasSent();
    void clockShowsWholeFrame_data();
    void clockShowsWholeFrame();

private:
    /// Runs the child with the arguments until its window shows, and compares the output that shows it with
    /// what it saved.
    void compareChild(const QStringList& arguments);

    std::unique_ptr<WaylandCompositor> m_compositor;
    QTemporaryDir m_dir;
};

void TestWaylandPixels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_compositor = std::make_unique<WaylandCompositor>();
    QVERIFY2(m_compositor->isRunning(), qPrintable(m_compositor->failure()));
}

void TestWaylandPixels::cleanupTestCase()
{
    m_compositor.reset();
}

void TestWaylandPixels::compareChild(const QStringList& arguments)
{
    const QString expectedFile = m_dir.filePath(QStringLiteral("expected.png"));
    QFile::remove(expectedFile);
    VesperaRun child(QCoreApplication::applicationFilePath(), QString());
    testsupport::enterWaylandSession(child, *m_compositor);
    child.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    child.setEnvironment(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    QVERIFY(child.start(QStringList{arguments.first(), expectedFile} + arguments.mid(1)));
    QTRY_VERIFY_WITH_TIMEOUT(child.standardOutput().contains(QLatin1String("shown")) || !child.isRunning(),
                             testsupport::scaledMs(kHangTimeoutMs));
    QVERIFY2(child.standardOutput().contains(QLatin1String("shown")), qPrintable(child.report()));
    const QVector<testsupport::WaylandView> views = m_compositor->waitForViews(child.pid(), 1);
    QCOMPARE(views.size(), 1);
    QVERIFY(views.first().fullScreen);
    const QImage expected(expectedFile);
    QVERIFY(!expected.isNull());

    // Each screenshot takes a while: the wait is bounded by the clock, not by a count of tries.
    const QImage wanted = expected.convertToFormat(QImage::Format_RGB32);
    qint64 differing = -1;
    const bool same = waitFor([&] {
        differing = differingPixels(
            m_compositor->screenshot(views.first().output).convertToFormat(QImage::Format_RGB32), wanted);
        return differing == 0;
    });
    QVERIFY2(same, qPrintable(QStringLiteral("%1 pixels differ on %2").arg(differing).arg(views.first().output)));
}

void TestWaylandPixels::compositorShowsWhatWasSent_data()
{
    QTest::addColumn<QStringList>("places");

    // Each canvas is drawn and sent at once after the last, after the whole window, each as its left half and
    // its bottom-right quarter: the buffers the compositor still holds are not drawn into, and the one drawn
    // into next is first given what it lacks of the frames shown since it last showed.
    QTest::newRow("one canvas") << QStringList{rectText({10, 20, 100, 80})};
    QTest::newRow("canvas after canvas")
        << QStringList{rectText({50, 40, 400, 300}), rectText({300, 200, 500, 400}), rectText({0, 0, 200, 100}),
                       rectText({700, 600, 480, 390}), rectText({40, 30, 420, 320})};
    QTest::newRow("parts, whole, parts")
        << QStringList{rectText({50, 40, 400, 300}), rectText({0, 0, 1920, 1080}), rectText({600, 500, 300, 300}),
                       rectText({60, 50, 100, 100})};
    QTest::newRow("the window's last column and row")
        << QStringList{rectText({1919, 0, 1, 1080}), rectText({0, 1079, 1920, 1}), rectText({1900, 1060, 20, 20})};
}

void TestWaylandPixels::compositorShowsWhatWasSent()
{
    QFETCH(QStringList, places);
    compareChild(QStringList{QStringLiteral("canvases")} + places);
}

void TestWaylandPixels::clockShowsWholeFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QDateTime>("from");

    // Three turns: each buffer is drawn into again after the other has shown a frame.
    const QDateTime noon(QDate(2024, 5, 17), QTime(11, 59, 57, 100));
    QTest::newRow("time, seconds") << 6 << false << QDateTime(QDate(2024, 5, 17), QTime(11, 58, 10, 100));
    QTest::newRow("pie, seconds to an hour") << 5 << false << noon;
    QTest::newRow("abacus over a picture, seconds to an hour") << 0 << true << noon;
    QTest::newRow("date and time over a picture, seconds to a year")
        << 4 << true << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 500));
}

void TestWaylandPixels::clockShowsWholeFrame()
{
    QFETCH(int, mode);
    QFETCH(bool, picture);
    QFETCH(QDateTime, from);
    compareChild({QStringLiteral("clock"), QString::number(mode), picture ? QStringLiteral("1") : QStringLiteral("0"),
                  from.toString(Qt::ISODateWithMs), QStringLiteral("3")});
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return childMain(argc, argv);
    testsupport::isolateEnvironment();
    QtApplication app(argc, argv);
    TestWaylandPixels test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waylandpixels.moc"
