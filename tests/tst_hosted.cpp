// The hosted run of the real program, as X11 screen-saver hosts start it: in
// a host's window given by --window-id or XSCREENSAVER_WINDOW, or on the
// desktop background; host windows are made by the test.
#include "support/clockpixels.h"
#include "support/nestedxserver.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QElapsedTimer>

#include <csignal>
#include <memory>

using testsupport::ClockPixels;
using testsupport::kPinnedBackground;
using testsupport::kPinnedSettings;
using testsupport::kPinnedText;
using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

// The build defines VESPERA_EXECUTABLE as a string literal, which QStringLiteral needs. Each run
// starts this program as a separate process.
const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// The time alone with its seconds, so that every second changes the picture.
const QByteArray kSecondsSettings =
    QByteArrayLiteral("ColorBackground=#123456\nColorText=#fedcba\nMode=6\nTimeFormat=HH:mm:ss\n");
// Upper bound for waiting, not an expected duration: the waits return as soon as their condition
// holds, so a generous value costs time only when a test fails.
constexpr int kStartTimeoutMs = 10000;
constexpr int kExitTimeoutMs = 3000;
// Tighter than kExitTimeoutMs on purpose. A run that ends after 1500 ms passes waitForExit() but
// fails the elapsed-time check, which then reports the measured time.
constexpr int kPromptExitMs = 1000;
// Away from the screen's corner, so that coordinates relative to the host (0,0) and to the root
// window (150,120) cannot be mistaken for each other.
const QRect kHostGeometry(150, 120, 400, 300);

// How the host names its window.
enum HostGiven { WindowIdHex, WindowIdDecimal, VariableHex, VariableDecimal };

// Searches case-sensitively for the phrases in which Qt's xcb plugin and Xlib report protocol
// errors. Such errors need not end a program, so the exit status alone would not reveal them.
bool hasXError(const QString& output)
{
    return output.contains(QLatin1String("XCB error")) || output.contains(QLatin1String("X Error"))
        || output.contains(QLatin1String("BadWindow"));
}

// Waits until the window shows the clock; returns the last screenshot's counts.
ClockPixels waitForClock(XDisplay& x, quint32 window, int timeoutMs = kStartTimeoutMs)
{
    // Lives outside the lambda so that the last attempt survives a timeout. The result of qWaitFor
    // is dropped because callers test showsClock() themselves and can print describe() on failure.
    ClockPixels pixels(QImage(), kPinnedBackground, kPinnedText);
    (void)QTest::qWaitFor(
        [&] {
            pixels = ClockPixels(x.grab(window), kPinnedBackground, kPinnedText);
            return pixels.showsClock();
        },
        timeoutMs);
    return pixels;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, and a test with a matching
// _data slot once per row. Each test makes its own host window and its own run; only the
// connection m_x is shared.
class TestHosted : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runsInHostWindow_data();
    void runsInHostWindow();
    void signalsEndRun_data();
    void signalsEndRun();
    void followsHostResize();
    void animates();
    void desktopBeneathOtherWindows_data();
    void desktopBeneathOtherWindows();
    // Last: the nested servers' windows cover the test's own screen.
    void desktopOnEveryMonitor();
    void serverLossEndsCleanly();

private:
    // Starts a run with kPinnedSettings in the given host and waits until its window answers.
    // False means that the start, the embedding or the ping failed; callers set *embedded to 0
    // beforehand, since a failed start leaves it untouched.
    bool startInHost(VesperaRun& run, quint32 host, quint32* embedded);

    // Connection to the test's own X server, open from initTestCase() to cleanupTestCase(). The
    // tests that start a nested server open a second connection to that one.
    std::unique_ptr<XDisplay> m_x;
};

void TestHosted::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    // A failure here makes Qt Test skip all the test functions, so they use m_x without checking
    // it again.
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
}

void TestHosted::cleanupTestCase()
{
    m_x.reset();
}

bool TestHosted::startInHost(VesperaRun& run, quint32 host, quint32* embedded)
{
    run.writeSettings(kPinnedSettings);
    // The id goes over in hexadecimal: a host of 4194305 becomes "0x400001".
    if (!run.start({QStringLiteral("--window-id"), QStringLiteral("0x%1").arg(host, 0, 16)}))
        return false;
    *embedded = m_x->waitForEmbeddedWindow(host, run.pid(), kStartTimeoutMs);
    return *embedded != 0 && m_x->ping(*embedded);
}

void TestHosted::runsInHostWindow_data()
{
    // The enum travels as int because QTest columns need a type known to Qt's meta-type system;
    // the rows cast it for the same reason.
    QTest::addColumn<int>("given");
    QTest::newRow("--window-id hex") << int(WindowIdHex);
    QTest::newRow("-window-id decimal") << int(WindowIdDecimal);
    QTest::newRow("--root, XSCREENSAVER_WINDOW hex (XScreenSaver)") << int(VariableHex);
    QTest::newRow("-root, XSCREENSAVER_WINDOW decimal (xsecurelock)") << int(VariableDecimal);
}

void TestHosted::runsInHostWindow()
{
    QFETCH(int, given);
    const quint32 host = m_x->createWindow(kHostGeometry);
    // X delivers button presses only to clients that selected them, so this must come before the
    // click. A press on a child that nobody selected there passes up to the host.
    m_x->selectButtonPresses(host);
    const QString hex = QStringLiteral("0x%1").arg(host, 0, 16);
    const QString decimal = QString::number(host);
    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(kPinnedSettings);
    QStringList arguments;
    // Covers both spellings, one dash and two, and both number formats. The variable has to be set
    // before start(), since a process gets its environment when it is launched.
    switch (given) {
    case WindowIdHex:
        arguments = QStringList{QStringLiteral("--window-id"), hex};
        break;
    case WindowIdDecimal:
        arguments = QStringList{QStringLiteral("-window-id"), decimal};
        break;
    case VariableHex:
        arguments = QStringList{QStringLiteral("--root")};
        run.setEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), hex);
        break;
    default:
        arguments = QStringList{QStringLiteral("-root")};
        run.setEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), decimal);
        break;
    }
    QVERIFY(run.start(arguments));

    // One window, a child of the host covering it; nothing on the desktop.
    const quint32 embedded = m_x->waitForEmbeddedWindow(host, run.pid(), kStartTimeoutMs);
    QVERIFY2(embedded, qPrintable(run.report()));
    // The geometry is relative to the parent, so full cover means (0,0) with 400 x 300, not the
    // host's own position at 150,120.
    QCOMPARE(m_x->geometry(embedded), QRect(QPoint(0, 0), kHostGeometry.size()));
    QVERIFY2(m_x->programWindows(run.pid()).isEmpty(), "the clock shows on the desktop as well");
    const ClockPixels pixels = waitForClock(*m_x, host);
    QVERIFY2(pixels.showsClock(), qPrintable(pixels.describe()));

    // The host owns the input: a click over the clock reaches the host, and
    // neither it nor keys end the run; the host's cursor shows.
    QVERIFY(m_x->movePointer(kHostGeometry.center().x(), kHostGeometry.center().y()));
    QVERIFY(m_x->xdotool({"click", "1"}));
    QVERIFY2(m_x->waitForButtonPress(host), "the click did not reach the host window");
    QVERIFY(m_x->xdotool({"key", "a"}));
    // Moves in steps of 20 x 15 pixels from (180,145) to (460,355). The host reaches to (549,419),
    // so the pointer stays over the clock throughout.
    for (int step = 1; step <= 15; ++step)
        QVERIFY(m_x->movePointer(kHostGeometry.x() + 10 + 20 * step, kHostGeometry.y() + 10 + 15 * step));
    // The answer shows that the program is still handling events after the input; isRunning()
    // alone could be true merely because it had not got to them yet.
    QVERIFY(m_x->ping(embedded));
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    QVERIFY2(!m_x->cursorIsBlank(), "the clock hides the host's cursor");

    QElapsedTimer timer;
    timer.start();
    // Destroying a window destroys its children too, so the clock's window vanishes under the
    // running program. Requests still sent to it are what would produce the BadWindow errors
    // looked for below.
    m_x->destroyWindow(host);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(timer.elapsed() < kPromptExitMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY2(!hasXError(run.errorOutput()), qPrintable(run.errorOutput()));
    QCOMPARE(run.settingsContents(), kPinnedSettings);
}

void TestHosted::signalsEndRun_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestHosted::signalsEndRun()
{
    QFETCH(int, signal);
    const quint32 host = m_x->createWindow(kHostGeometry);
    VesperaRun run(kExecutable, m_x->name());
    quint32 embedded = 0;
    QVERIFY2(startInHost(run, host, &embedded), qPrintable(run.report()));

    QElapsedTimer timer;
    timer.start();
    // startInHost() has already had an answer from the window, so the signal meets a running clock
    // and not a program still starting up.
    run.sendSignal(signal);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(timer.elapsed() < kPromptExitMs, qPrintable(QString::number(timer.elapsed())));
    // By default each of these signals kills the process, so the program has to catch it and leave
    // on its own.
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QCOMPARE(run.settingsContents(), kPinnedSettings);
    // Only after the exit: losing the host ends a run as well and would hide a signal that had no
    // effect.
    m_x->destroyWindow(host);
}

void TestHosted::followsHostResize()
{
    const quint32 host = m_x->createWindow(kHostGeometry);
    VesperaRun run(kExecutable, m_x->name());
    quint32 embedded = 0;
    QVERIFY2(startInHost(run, host, &embedded), qPrintable(run.report()));
    QVERIFY(waitForClock(*m_x, host).showsClock());

    // Larger, then smaller than at the start: the clock covers the host
    // exactly, and the corners the host grew by show the clock's background.
    for (const QSize size : {QSize(720, 405), QSize(260, 190)}) {
        m_x->resizeWindow(host, size);
        // The resize reaches the program as an event and is answered by another request, so the
        // new size shows only after a delay.
        QVERIFY2(QTest::qWaitFor([&] { return m_x->geometry(embedded) == QRect(QPoint(0, 0), size); }, 2000),
                 qPrintable(QStringLiteral("%1x%2").arg(m_x->geometry(embedded).width()).arg(
                     m_x->geometry(embedded).height())));
        const ClockPixels pixels = waitForClock(*m_x, host, 2000);
        QVERIFY2(pixels.showsClock(), qPrintable(pixels.describe()));
        // A fresh screenshot, because ClockPixels is used for its counts while the checks below
        // need single pixels.
        const QImage shot = m_x->grab(host);
        QCOMPARE(shot.size(), size);
        // Two pixels in from the corner: (718,403) at 720 x 405, well outside the original 400 x
        // 300, so a clock that kept its old size would leave it uncovered.
        QCOMPARE(QColor(shot.pixel(size.width() - 2, size.height() - 2)), kPinnedBackground);
        QCOMPARE(QColor(shot.pixel(size.width() - 2, 1)), kPinnedBackground);
    }
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    m_x->destroyWindow(host);
}

void TestHosted::animates()
{
    // A running clock, not a still picture: with the seconds shown, the
    // picture changes within a little over a second.
    const quint32 host = m_x->createWindow(kHostGeometry);
    VesperaRun run(kExecutable, m_x->name());
    // Not through startInHost(), which would write kPinnedSettings instead of the format with
    // seconds.
    run.writeSettings(kSecondsSettings);
    QVERIFY(run.start({QStringLiteral("--window-id"), QString::number(host)}));
    QVERIFY2(m_x->waitForEmbeddedWindow(host, run.pid(), kStartTimeoutMs), qPrintable(run.report()));
    // The first picture must already hold text. Otherwise the change from an empty window to the
    // first frame would pass for a running clock.
    QVERIFY(QTest::qWaitFor([&] { return ClockPixels(m_x->grab(host), kPinnedBackground, kPinnedText).text > 0; },
                            kStartTimeoutMs));
    const QImage first = m_x->grab(host);
    // Three seconds span at least two changes of the seconds, so a single late frame does not fail
    // the test.
    QVERIFY2(QTest::qWaitFor([&] { return m_x->grab(host) != first; }, 3000), "the clock stands still");
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    m_x->destroyWindow(host);
}

void TestHosted::desktopBeneathOtherWindows_data()
{
    QTest::addColumn<bool>("rootById");
    QTest::newRow("--root without XSCREENSAVER_WINDOW") << false;
    QTest::newRow("--window-id naming the root window") << true;
}

void TestHosted::desktopBeneathOtherWindows()
{
    QFETCH(bool, rootById);
    // Created before the clock starts. X puts a new window on top of its siblings, so the clock
    // ends up beneath this one only if it is lowered.
    const quint32 other = m_x->createWindow(QRect(100, 100, 300, 200));
    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(kPinnedSettings);
    QVERIFY(run.start(rootById ? QStringList{QStringLiteral("--window-id"), QString::number(m_x->rootWindow())}
                               : QStringList{QStringLiteral("--root")}));
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));
    QVERIFY(m_x->ping(windows.first()));

    QCOMPARE(m_x->rootGeometry(windows.first()), QRect(0, 0, 1920, 1080));
    // X lists children from the bottom of the stack to the top, so a smaller index means further
    // down.
    const QVector<quint32> stack = m_x->children(m_x->rootWindow());
    QVERIFY2(stack.indexOf(windows.first()) < stack.indexOf(other), "the clock is above another window");
    QVERIFY(waitForClock(*m_x, m_x->rootWindow()).showsClock());
    // The other window keeps showing its own white background.
    const QImage shot = m_x->grab(other);
    // The middle of the 300 x 200 window.
    QCOMPARE(QColor(shot.pixel(150, 100)), QColor(Qt::white));

    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QCOMPARE(run.settingsContents(), kPinnedSettings);
    m_x->destroyWindow(other);
}

void TestHosted::desktopOnEveryMonitor()
{
    // Xinerama joins the two screens into one desktop 1920 + 1280 = 3200 pixels wide, so the
    // second monitor starts at x = 1920. With RANDR off, Xinerama is left to describe the
    // monitors.
    NestedXServer server({"-screen", "1920x1080", "-screen", "1280x1024", "+xinerama", "-extension", "RANDR"});
    QVERIFY2(server.isRunning(), qPrintable(server.output()));
    // Declared after the server, so it is destroyed before it even when a check returns early; the
    // connection must not outlive its server.
    XDisplay nested(server.display());
    QVERIFY(nested.isOpen());

    VesperaRun run(kExecutable, server.display());
    run.writeSettings(kPinnedSettings);
    QVERIFY(run.start({QStringLiteral("-root")}));
    QVector<quint32> windows = nested.waitForProgramWindows(run.pid(), 2);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));
    // The windows may be listed in either order; sorted by their left edge, the first belongs to
    // the 1920 x 1080 monitor.
    std::sort(windows.begin(), windows.end(),
              [&](quint32 a, quint32 b) { return nested.rootGeometry(a).x() < nested.rootGeometry(b).x(); });
    QCOMPARE(nested.rootGeometry(windows.at(0)), QRect(0, 0, 1920, 1080));
    QCOMPARE(nested.rootGeometry(windows.at(1)), QRect(1920, 0, 1280, 1024));
    for (const quint32 window : windows) {
        const ClockPixels pixels = waitForClock(nested, window);
        QVERIFY2(pixels.showsClock(), qPrintable(pixels.describe()));
    }
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestHosted::serverLossEndsCleanly()
{
    // Held by pointer so that the test can end the server midway with reset().
    auto server = std::make_unique<NestedXServer>(QStringList{"-screen", "800x600"});
    QVERIFY2(server->isRunning(), qPrintable(server->output()));
    // Declared outside the block below, because the run must go on after the test's own connection
    // is closed.
    VesperaRun run(kExecutable, server->display());
    run.writeSettings(kPinnedSettings);
    {
        // This test's own connection must be gone before the server: Xlib
        // ends a program whose connection breaks. The host window stays.
        XDisplay nested(server->display());
        QVERIFY(nested.isOpen());
        // X normally destroys a client's windows when its connection closes. The host would then
        // vanish at the end of this block, and the run would end for that reason and not for the
        // loss of the server.
        nested.keepWindowsAfterClose();
        const quint32 host = nested.createWindow(QRect(10, 10, 320, 240));
        QVERIFY(run.start({QStringLiteral("--window-id"), QString::number(host)}));
        const quint32 embedded = nested.waitForEmbeddedWindow(host, run.pid(), kStartTimeoutMs);
        QVERIFY2(embedded, qPrintable(run.report()));
        QVERIFY(nested.ping(embedded));
    }

    // The server goes away under the running clock: the program ends by
    // itself, neither aborted nor killed by a signal, and writes nothing.
    server.reset();
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    // exitedNormally() and not exitedCleanly() as elsewhere, since exit code 1 is expected here.
    QVERIFY2(run.exitedNormally(), qPrintable(run.report()));
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(run.settingsContents(), kPinnedSettings);
}

VESPERA_TEST_MAIN_X11(TestHosted)
#include "tst_hosted.moc"
