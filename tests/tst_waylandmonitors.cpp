// Full-screen runs of the real program in a Wayland session while outputs
// come, go and change scale: on a private headless sway, which adds outputs,
// and on a private sway whose outputs are windows on the test's X server,
// which removes the output whose window closes.
#include "support/clockpixels.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/waylandcompositor.h"
#include "support/xdisplay.h"

#include <algorithm>

using testsupport::ClockPixels;
using testsupport::VesperaRun;
using testsupport::WaylandCompositor;
using testsupport::WaylandView;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Generous: only a hang takes this long.
constexpr int kHangTimeoutMs = 10000;

ClockPixels pixelsOf(const QImage& image)
{
    return ClockPixels(image, testsupport::kPinnedBackground, testsupport::kPinnedText);
}

// The 2 x 2 blocks of pixels, on even rows and columns, that hold more than
// one colour: none where a frame of half the device pixels was stretched.
int mixedBlocks(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = 0; y + 1 < rgb.height(); y += 2) {
        for (int x = 0; x + 1 < rgb.width(); x += 2) {
            const QRgb p = rgb.pixel(x, y);
            mixed += p != rgb.pixel(x + 1, y) || p != rgb.pixel(x, y + 1) || p != rgb.pixel(x + 1, y + 1);
        }
    }
    return mixed;
}

// Whether the screenshot shows the clock from corner to corner, drawn at the
// output's device pixels.
bool showsSharpClock(const QImage& shot, QString* seen)
{
    const ClockPixels pixels = pixelsOf(shot);
    const int mixed = mixedBlocks(shot);
    *seen = QStringLiteral("%1x%2, %3, %4 blocks of 2 x 2 with more than one colour")
                .arg(shot.width())
                .arg(shot.height())
                .arg(pixels.describe())
                .arg(mixed);
    if (shot.isNull() || !pixels.showsClock() || mixed <= 100)
        return false;
    const QRgb background = testsupport::kPinnedBackground.rgb() & 0xffffff;
    for (const QPoint& corner : {QPoint(0, 0), QPoint(shot.width() - 1, 0), QPoint(0, shot.height() - 1),
                                 QPoint(shot.width() - 1, shot.height() - 1)}) {
        if ((shot.pixel(corner) & 0xffffff) != background)
            return false;
    }
    return true;
}

// Waits until the output shows the clock whole and sharp.
bool waitForSharpClock(WaylandCompositor& compositor, const QString& output, QString* seen)
{
    return QTest::qWaitFor([&] { return showsSharpClock(compositor.screenshot(output), seen); }, kHangTimeoutMs);
}

} // namespace

class TestWaylandMonitors : public QObject
{
    Q_OBJECT

private slots:
    void outputAddedAndScaled();
    void outputRemoved();
};

void TestWaylandMonitors::outputAddedAndScaled()
{
    WaylandCompositor compositor;
    if (!compositor.isRunning())
        QSKIP(qPrintable(QStringLiteral("no headless sway: ") + compositor.failure()));
    VesperaRun run(kExecutable, QString());
    run.writeSettings(testsupport::kPinnedSettings);
    testsupport::enterWaylandSession(run, compositor);
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVERIFY2(compositor.waitForViews(run.pid(), 2).size() == 2, qPrintable(run.report()));

    // An output added while the clock runs gets its own full-screen clock.
    QVERIFY(compositor.command(QStringLiteral("create_output")));
    QVector<WaylandView> views = compositor.waitForViews(run.pid(), 3);
    QCOMPARE(views.size(), 3);
    QString seen;
    QVERIFY2(waitForSharpClock(compositor, QStringLiteral("HEADLESS-3"), &seen), qPrintable(seen));

    // A new scale: a window of the new logical size, drawn at the output's
    // device pixels. Drawn at the old ones and stretched, every text pixel
    // would come in a 2 x 2 block of its own colour.
    QVERIFY(compositor.command(QStringLiteral("output HEADLESS-1 scale 2")));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     views = compositor.views(run.pid());
                     return std::any_of(views.begin(), views.end(), [](const WaylandView& view) {
                         return view.output == QLatin1String("HEADLESS-1") && view.rect.size() == QSize(960, 540)
                             && view.fullScreen;
                     });
                 },
                 kHangTimeoutMs),
             qPrintable(run.report()));
    QVERIFY2(waitForSharpClock(compositor, QStringLiteral("HEADLESS-1"), &seen), qPrintable(seen));

    QVERIFY(compositor.typeKey(QStringLiteral("space")));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestWaylandMonitors::outputRemoved()
{
    // The compositor's outputs are windows on the test's own X server.
    const QString display = qEnvironmentVariable("DISPLAY");
    WaylandCompositor compositor(display);
    if (!compositor.isRunning())
        QSKIP(qPrintable(QStringLiteral("no sway on X11: ") + compositor.failure()));
    XDisplay x(display);
    QVERIFY(x.isOpen());
    QVector<quint32> outputWindows;
    for (const quint32 child : x.children(x.rootWindow())) {
        if (x.isViewable(child) && x.geometry(child).size() == QSize(1024, 768))
            outputWindows.append(child);
    }
    // Made in the order of the outputs, the first with the lower id.
    std::sort(outputWindows.begin(), outputWindows.end());
    QCOMPARE(outputWindows.size(), 2);

    VesperaRun run(kExecutable, QString());
    run.writeSettings(testsupport::kPinnedSettings);
    testsupport::enterWaylandSession(run, compositor);
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVERIFY2(compositor.waitForViews(run.pid(), 2).size() == 2, qPrintable(run.report()));

    // The output at scale 1 goes; the one at scale 2 keeps its own clock,
    // whole and sharp, and no window of the gone output lands on it.
    x.requestClose(outputWindows.first());
    QVector<WaylandView> views;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     views = compositor.views(run.pid());
                     return views.size() == 1 && views.first().output == QLatin1String("X11-2");
                 },
                 kHangTimeoutMs),
             qPrintable(QStringLiteral("%1 windows; %2").arg(views.size()).arg(run.report())));
    QString seen;
    QVERIFY2(waitForSharpClock(compositor, QStringLiteral("X11-2"), &seen), qPrintable(seen));

    QVERIFY(compositor.typeKey(QStringLiteral("space")));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

VESPERA_TEST_MAIN_X11(TestWaylandMonitors)
#include "tst_waylandmonitors.moc"
