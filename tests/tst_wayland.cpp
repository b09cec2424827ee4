// Runs of the real program in a Wayland session, on a private headless sway
// with two outputs: which window system a run picks, full screen on both
// outputs, and every way a run ends.
#include "platform/windowsystem.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/waylandcompositor.h"
#include "support/xdisplay.h"

#include <QFile>
#include <QSettings>

#include <csignal>
#include <memory>

using platform::Session;
using platform::WindowSystemNeed;
using testsupport::VesperaRun;
using testsupport::WaylandCompositor;
using testsupport::WaylandView;
using testsupport::XDisplay;

// Starts the built program as a separate process inside a headless sway session and checks it from
// outside: its windows through the compositor or the X server, its picture through screenshots,
// its end through the exit state and the settings file left behind. One compositor and one X
// connection are made in initTestCase and shared by the tests, while each test that starts the
// program has its own run. Such a test sets up environment and settings first, starts the run,
// waits for its windows, and only then sends the key, signal or close request that should end it.
// The table test of plug-in choice starts no process and so needs no compositor.
Q_DECLARE_METATYPE(WindowSystemNeed)

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Generous: only a hang takes this long.
constexpr int kHangTimeoutMs = 10000;

// Known colours on the time face, so that the screenshots tell the clock
// from the compositor's own background.
const QRgb kBackground = qRgb(0x1a, 0x4f, 0x8b);
// Both colours are repeated as text in kPinnedSettings; change them together, or showsClock never
// matches.
const QRgb kText = qRgb(0xf2, 0xc1, 0x2e);
// Also compared byte for byte with the settings file after a full-screen run, so even a rewrite
// with the same values in another order would fail.
const QByteArray kPinnedSettings = QByteArrayLiteral("ColorBackground=#1a4f8b\n"
                                                     "ColorText=#f2c12e\n"
                                                     "Mode=6\n"
                                                     "FontText=\"DejaVu Sans,96,-1,5,75,0,0,0,0,0\"\n");
const QByteArray kManualClose = QByteArrayLiteral("ManualClose=true\n");

// In order of output name, because the views are sorted by name and compared index by index. The
// second starts at x = 1920, the width of the first. Screenshot sizes are compared with these
// rectangles as well, which holds only at scale 1.
const QVector<QPair<QString, QRect>> kOutputs = {
    {QStringLiteral("HEADLESS-1"), QRect(0, 0, 1920, 1080)},
    {QStringLiteral("HEADLESS-2"), QRect(1920, 0, 1280, 1024)},
};

// In sorted order, because the keys read back are sorted and compared as a list. A new setting has
// to be added at its alphabetical place.
const QStringList kAllKeys = {"ColorBackground", "ColorText", "ColorValue1", "ColorValue2", "DateFormat", "Drift",
                              "FilenameImage",   "FontText",  "ImageMode",   "ManualClose", "Mode", "Screens",
                              "TextShadow",      "TimeFormat"};

// Counts exact matches only, so the blended pixels at the edges of smoothed glyphs are left out.
// The colour must be opaque, as qRgb makes it.
int pixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    // With 32 bits a pixel, a scan line can be read as an array of QRgb whatever format the
    // screenshot came in. A null image stays null, has height 0 and counts 0.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == colour;
    }
    return count;
}

// Tells a finished clock frame from the compositor's background or a half-covered output. It is
// polled, so false may just mean "not yet".
bool showsClock(const QImage& image)
{
    if (image.isNull())
        return false;
    // Opposite corners: a frame that starts at the top left but is smaller than the output fails
    // at the bottom right.
    const QRgb corners[] = {image.pixel(0, 0), image.pixel(image.width() - 1, image.height() - 1)};
    for (const QRgb corner : corners) {
        // The mask drops the alpha byte, which may differ between the screenshot's format and
        // qRgb.
        if ((corner & 0xffffff) != (kBackground & 0xffffff))
            return false;
    }
    // The figures of the time, in solid text colour, fill far more than this.
    return pixelsOf(image, kText) > 2000;
}

// For failure messages, for example "7 on HEADLESS-1 at 0,0 1920x1080 full screen"; no views give
// an empty string.
QString describe(const QVector<WaylandView>& views)
{
    QStringList parts;
    for (const WaylandView& view : views) {
        parts << QStringLiteral("%1 on %2 at %3,%4 %5x%6%7")
                     .arg(view.id)
                     .arg(view.output)
                     .arg(view.rect.x())
                     .arg(view.rect.y())
                     .arg(view.rect.width())
                     .arg(view.rect.height())
                     .arg(view.fullScreen ? QStringLiteral(" full screen") : QString());
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void choosesWindowSystem_data();
    void choosesWindowSystem();

    void fullScreenOnEveryOutput();
    void signalsEndRun_data();
    void signalsEndRun();
    void settingsDialogOpensAndSaves_data();
    void settingsDialogOpensAndSaves();
    void manualCloseEndsOnCloseRequests();
    void platformOverrideIsKept();
    void previewStaysOnX11();
    void compositorGoingAwayEndsRun();

private:
    // For runs that need nothing beyond the session's environment. Tests that change a variable do
    // the two steps themselves, with the change in between.
    bool startInSession(VesperaRun& run, const QStringList& arguments);

    // Never null once initTestCase has run, but possibly not running; hence REQUIRE_COMPOSITOR at
    // the top of each test that uses it.
    std::unique_ptr<WaylandCompositor> m_compositor;
    std::unique_ptr<XDisplay> m_x;
};

// Skips a test that needs the compositor when it could not start, with the reason.
#define REQUIRE_COMPOSITOR()                                                                                           \
    do {                                                                                                               \
        if (!m_compositor->isRunning())                                                                                \
            QSKIP(qPrintable(QStringLiteral("no headless sway: ") + m_compositor->failure()));                        \
    } while (false)

// A compositor that did not start is no failure here, and a skip at this point would take
// choosesWindowSystem with it, which can run without one. A missing X server does fail, and then
// no test function runs.
void TestWayland::initTestCase()
{
    m_compositor = std::make_unique<WaylandCompositor>();
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
}

void TestWayland::cleanupTestCase()
{
    m_compositor.reset();
    m_x.reset();
}

// The environment comes first because a process receives it when it starts; later changes would
// not reach the run.
bool TestWayland::startInSession(VesperaRun& run, const QStringList& arguments)
{
    testsupport::enterWaylandSession(run, *m_compositor);
    return run.start(arguments);
}

// Each row describes a session and the plug-in list expected for it, in order of preference and
// separated by semicolons. The list is empty when an override is set, when the session is not of
// type wayland, or when a preview has no X display to go to.
void TestWayland::choosesWindowSystem_data()
{
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<bool>("plugin");
    // A column of this type needs the Q_DECLARE_METATYPE at the top of the file.
    QTest::addColumn<WindowSystemNeed>("need");
    QTest::addColumn<QByteArray>("plugins");

    const auto any = WindowSystemNeed::Any;
    const auto x11 = WindowSystemNeed::X11;
    // No X display, so xcb is not offered as a second choice.
    QTest::newRow("Wayland session") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                     << QByteArray() << true << any << QByteArray("wayland");
    // With an X display xcb follows as the fallback. The socket is given as a full path here,
    // which must count just like a bare name.
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray("wayland") << QByteArray("/run/user/1000/wayland-1") << QByteArray(":0") << true
        << any << QByteArray("wayland;xcb");
    QTest::newRow("QT_QPA_PLATFORM names X11") << QByteArray("xcb") << QByteArray("wayland") << QByteArray("wayland-0")
                                              << QByteArray(":0") << true << any << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM names a list") << QByteArray("wayland-egl;xcb") << QByteArray("wayland")
                                                 << QByteArray("wayland-0") << QByteArray(":0") << true << any
                                                 << QByteArray();
    // Socket and session type both speak for Wayland, but without the plug-in only xcb remains.
    QTest::newRow("no Wayland plug-in") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                        << QByteArray(":0") << false << any << QByteArray("xcb");
    // The session type decides, not the presence of a socket.
    QTest::newRow("X11 session with a Wayland socket") << QByteArray() << QByteArray("x11") << QByteArray("wayland-0")
                                                       << QByteArray(":0") << true << any << QByteArray();
    QTest::newRow("Wayland session without a socket") << QByteArray() << QByteArray("wayland") << QByteArray()
                                                      << QByteArray(":0") << true << any << QByteArray("xcb");
    QTest::newRow("socket outside any session") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                                << QByteArray() << true << any << QByteArray();
    // The same session as in the rows above would allow Wayland; the need for X11 alone removes it
    // from the list.
    QTest::newRow("preview in a Wayland session") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                                 << QByteArray(":0") << true << x11 << QByteArray("xcb");
    QTest::newRow("preview in a Wayland session without X") << QByteArray() << QByteArray("wayland")
                                                           << QByteArray("wayland-0") << QByteArray() << true << x11
                                                           << QByteArray();
    QTest::newRow("preview in an X11 session") << QByteArray() << QByteArray("x11") << QByteArray()
                                               << QByteArray(":0") << true << x11 << QByteArray();
}

void TestWayland::choosesWindowSystem()
{
    QFETCH(QByteArray, override);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, x11Display);
    QFETCH(bool, plugin);
    QFETCH(WindowSystemNeed, need);
    QFETCH(QByteArray, plugins);

    // Filled from the row rather than from the environment, so the session the tests themselves
    // run in does not affect the result.
    Session session;
    session.platformOverride = override;
    session.sessionType = sessionType;
    session.waylandDisplay = waylandDisplay;
    session.x11Display = x11Display;
    session.waylandPlugin = plugin;
    QCOMPARE(platform::platformPluginsFor(session, need), plugins);
}

void TestWayland::fullScreenOnEveryOutput()
{
    REQUIRE_COMPOSITOR();
    VesperaRun run(kExecutable, QString());
    run.writeSettings(kPinnedSettings);
    QVERIFY(startInSession(run, {QStringLiteral("/s")}));

    // One full-screen window per output, each covering its output.
    QVector<WaylandView> views = m_compositor->waitForViews(run.pid(), 2);
    // Also guards the at(i) calls below, which need one view for each entry of kOutputs.
    QVERIFY2(views.size() == 2, qPrintable(describe(views) + QLatin1Char(' ') + run.report()));
    // Puts the views in the order of kOutputs, whatever order the compositor lists them in.
    std::sort(views.begin(), views.end(), [](const WaylandView& a, const WaylandView& b) { return a.output < b.output; });
    for (int i = 0; i < kOutputs.size(); ++i) {
        QCOMPARE(views.at(i).output, kOutputs.at(i).first);
        QCOMPARE(views.at(i).rect, kOutputs.at(i).second);
        QVERIFY2(views.at(i).fullScreen, qPrintable(describe(views)));
    }

    // Each output shows its own clock: the pinned background from corner to
    // corner and the figures in the pinned text colour.
    for (const auto& output : kOutputs) {
        // Declared outside the lambda so that the failure message describes the last screenshot
        // taken.
        QImage shot;
        // A window that is listed need not have been painted yet, so screenshots are repeated
        // until one shows the clock.
        const bool shown = QTest::qWaitFor(
            [&] {
                shot = m_compositor->screenshot(output.first);
                return showsClock(shot);
            },
            kHangTimeoutMs);
        QVERIFY2(shown, qPrintable(QStringLiteral("%1: %2x%3, corner #%4, %5 text pixels")
                                       .arg(output.first)
                                       .arg(shot.width())
                                       .arg(shot.height())
                                       .arg(shot.isNull() ? 0u : shot.pixel(0, 0) & 0xffffff, 6, 16, QLatin1Char('0'))
                                       .arg(shot.isNull() ? 0 : pixelsOf(shot, kText))));
        QCOMPARE(shot.size(), output.second.size());
    }

    // Nothing draws with OpenGL: its driver and compiler stay out of the process here too.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.pid()));
    // Has to be read while the process is alive, so before the key that ends it. The file lists
    // every library mapped into the process by path.
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLatin1(maps.readAll());
    // Parts of paths, so any version of a library matches, and "/dri/" catches whatever is loaded
    // from a directory of that name.
    for (const char* library : {"libLLVM", "/dri/", "libgallium", "libEGL_mesa", "libGLX_mesa"})
        QVERIFY2(!mapped.contains(QLatin1String(library)), library);

    QVERIFY(m_compositor->typeKey(QStringLiteral("space")));
    // The exit is awaited before the settings are compared, so a write on the way out would be
    // noticed.
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QCOMPARE(run.settingsContents(), kPinnedSettings);
}

void TestWayland::signalsEndRun_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestWayland::signalsEndRun()
{
    REQUIRE_COMPOSITOR();
    QFETCH(int, signal);
    VesperaRun run(kExecutable, QString());
    QVERIFY(startInSession(run, {QStringLiteral("/s")}));
    // Both windows are up before the signal goes out, so it meets a running clock and not a
    // program still starting.
    QVERIFY2(m_compositor->waitForViews(run.pid(), 2).size() == 2, qPrintable(run.report()));

    run.sendSignal(signal);
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // This run was given no settings, and being stopped must not create any. isNull is stricter
    // than isEmpty, which would accept empty contents too.
    QVERIFY(run.settingsContents().isNull());
}

void TestWayland::settingsDialogOpensAndSaves_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close request") << QStringLiteral("close request");
}

// A start without arguments opens the dialog. Either way of closing it must save the complete set
// of settings and keep the values that were there.
void TestWayland::settingsDialogOpensAndSaves()
{
    REQUIRE_COMPOSITOR();
    QFETCH(QString, close);
    VesperaRun run(kExecutable, QString());
    // Only two of the keys in kAllKeys, so the others can be found afterwards only if the run
    // saved them.
    run.writeSettings("Mode=7\nColorText=#010203\n");
    QVERIFY(startInSession(run, {}));

    // One window, the dialog, well inside the output and not full screen.
    const QVector<WaylandView> views = m_compositor->waitForViews(run.pid(), 1);
    QVERIFY2(views.size() == 1, qPrintable(describe(views) + QLatin1Char(' ') + run.report()));
    // Both outputs are wider than 1000, so a window that fills either one fails even if it is not
    // reported as full screen.
    QVERIFY2(!views.first().fullScreen && views.first().rect.width() < 1000 && views.first().rect.height() < 1000,
             qPrintable(describe(views)));
    // Checked while the dialog is still open: opening it must not write anything.
    QCOMPARE(run.settingsContents(), QByteArray("Mode=7\nColorText=#010203\n"));

    // Any row text other than "Escape" takes the close request branch.
    if (close == QLatin1String("Escape"))
        QVERIFY(m_compositor->typeKey(QStringLiteral("Escape")));
    else
        QVERIFY(m_compositor->command(QStringLiteral("[con_id=%1] kill").arg(views.first().id)));
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));

    // Opened only after the run has ended, so the save is complete and no other process is writing
    // the file.
    QSettings store(run.settingsPath(), QSettings::IniFormat);
    QStringList keys = store.allKeys();
    keys.sort();
    QCOMPARE(keys, kAllKeys);
    QCOMPARE(store.value("Mode").toInt(), 7);
    QCOMPARE(store.value("ColorText").toString(), QStringLiteral("#010203"));
}

void TestWayland::manualCloseEndsOnCloseRequests()
{
    REQUIRE_COMPOSITOR();
    VesperaRun run(kExecutable, QString());
    run.writeSettings(kManualClose);
    QVERIFY(startInSession(run, {QStringLiteral("/s")}));
    const QVector<WaylandView> views = m_compositor->waitForViews(run.pid(), 2);
    QVERIFY2(views.size() == 2, qPrintable(describe(views) + QLatin1Char(' ') + run.report()));

    // Keys do not end a manual-close run.
    QVERIFY(m_compositor->typeKey(QStringLiteral("space")));
    QVERIFY(m_compositor->typeKey(QStringLiteral("Escape")));
    // There is no event to wait for when nothing should happen, so this is a fixed pause in which
    // a wrongly accepted key could end the run.
    QTest::qWait(300);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));

    // The compositor's close request closes one window; the last one ends the run.
    QVERIFY(m_compositor->command(QStringLiteral("[con_id=%1] kill").arg(views.at(0).id)));
    // The view list is fetched afresh each time, and the first window must be gone before the next
    // check means anything. The ids in views stay usable for the second request.
    QVERIFY2(QTest::qWaitFor([&] { return m_compositor->views(run.pid()).size() == 1; }, kHangTimeoutMs),
             qPrintable(describe(m_compositor->views(run.pid()))));
    // One window is left, so the run must go on; ending at the first close request would fail
    // here.
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    QVERIFY(m_compositor->command(QStringLiteral("[con_id=%1] kill").arg(views.at(1).id)));
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QCOMPARE(run.settingsContents(), kManualClose);
}

void TestWayland::platformOverrideIsKept()
{
    REQUIRE_COMPOSITOR();
    VesperaRun run(kExecutable, QString());
    testsupport::enterWaylandSession(run, *m_compositor);
    // Set after enterWaylandSession, so that these values stand whatever it puts in the
    // environment. The run now has both a Wayland session and a working X display, and only the
    // override speaks for X11.
    run.setEnvironment(QStringLiteral("DISPLAY"), m_x->name());
    run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QVERIFY(run.start({QStringLiteral("/s")}));

    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));
    QVERIFY(m_x->ping(windows.first()));
    // The X window alone would not rule out further windows on the compositor; this does.
    QVERIFY2(m_compositor->views(run.pid()).isEmpty(), qPrintable(describe(m_compositor->views(run.pid()))));

    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestWayland::previewStaysOnX11()
{
    REQUIRE_COMPOSITOR();
    // A host on the X server beside the compositor, as under XWayland.
    const quint32 host = m_x->createWindow(QRect(40, 30, 320, 240));
    VesperaRun run(kExecutable, QString());
    testsupport::enterWaylandSession(run, *m_compositor);
    run.setEnvironment(QStringLiteral("DISPLAY"), m_x->name());
    QVERIFY(run.start({QStringLiteral("/p"), QString::number(host)}));

    quint32 preview = 0;
    // A child can exist before it is mapped, so only a viewable one counts as the preview.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (const quint32 child : m_x->children(host)) {
                         if (m_x->isViewable(child))
                             preview = child;
                     }
                     return preview != 0;
                 },
                 kHangTimeoutMs),
             qPrintable(run.report()));
    // Makes sure that the child found in the host was made by this run.
    QCOMPARE(m_x->windowPid(preview), run.pid());
    QVERIFY(m_compositor->views(run.pid()).isEmpty());

    // X destroys child windows along with their parent, so the run loses its preview without being
    // asked to close, and must end by itself.
    m_x->destroyWindow(host);
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestWayland::compositorGoingAwayEndsRun()
{
    REQUIRE_COMPOSITOR();
    // A compositor of this test's own, so that the others' stays.
    WaylandCompositor compositor;
    // A failure and not a skip: the shared compositor is running, so sway is known to start here.
    QVERIFY2(compositor.isRunning(), qPrintable(compositor.failure()));
    VesperaRun run(kExecutable, QString());
    testsupport::enterWaylandSession(run, compositor);
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVERIFY2(compositor.waitForViews(run.pid(), 2).size() == 2, qPrintable(run.report()));

    compositor.stop();
    QVERIFY2(run.waitForExit(kHangTimeoutMs), qPrintable(run.report()));
    // Weaker than exitedCleanly in the other tests: losing the compositor may end the run with an
    // error status, but not by a signal such as a crash.
    QVERIFY2(!run.endedBySignal(), qPrintable(run.report()));
    QVERIFY(run.settingsContents().isNull());
}

// The X11 form of the main macro, as initTestCase connects to the server named in DISPLAY.
VESPERA_TEST_MAIN_X11(TestWayland)
#include "tst_wayland.moc"
