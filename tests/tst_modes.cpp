/*
 * Drives the screen saver program as a separate process on an X display and checks how its
 * full-screen, preview and settings runs start, react to input and end. The usual path is to start
 * a run, find its windows over the test's own X connection, ping them until the program answers,
 * act on them, then wait for the exit and look at the exit state, the error output and the saved
 * settings. Two tests stay in this process: one for the argument parser, one that builds a preview
 * directly under a pinned clock. The tests share one display connection and, for two monitors, one
 * nested server.
 */
#include "app/arguments.h"
#include "app/preview.h"
#include "clock/clockreading.h"
#include "support/nestedxserver.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QElapsedTimer>

#include <csignal>
#include <memory>

using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;

// Makes the enum usable as a test data column and in QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Arguments::Run)

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Upper bound for an orderly exit. Tests that care about speed measure the time themselves against
// a tighter limit, since waiting up to this bound alone would let a slow exit pass.
const int kExitTimeoutMs = testsupport::scaledMs(3000);
// The preview looks for its host once a second.
const int kHostGoneExitMs = testsupport::scaledMs(2000);
// Written as the settings before a run and compared byte for byte after it, so the trailing
// newline is part of the expected content.
const QByteArray kManualClose = QByteArrayLiteral("ManualClose=true\n");
const QString kXErrorMarkers[] = {QStringLiteral("XCB error"), QStringLiteral("X Error"), QStringLiteral("BadWindow")};

// What the preview gets as its host.
enum HostHandle { Literal, VanishedWindow, Pixmap, Root };
// The three runs.
enum RunKind { FullScreenRun, PreviewRun, SettingsRun };

// Points for the pointer, all distinct and inside the first screen, so that
// every move is a real motion over the window.
QPoint pointerAt(int step)
{
    // The largest step in use is 25, which gives (1125, 725), still inside 1920x1080. Both factors
    // are nonzero, so two successive steps never share a position and the server has a real motion
    // to report.
    return QPoint(200 + 37 * step, 150 + 23 * step);
}

bool hasXError(const QString& output)
{
    // A plain, case-sensitive substring search: one marker anywhere in the text is enough. It
    // serves both the captured error output of a run and single log messages in this process.
    for (const QString& marker : kXErrorMarkers) {
        if (output.contains(marker))
            return true;
    }
    return false;
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    PaintCounter() { setObjectName(QStringLiteral("PaintCounter")); }

    int paints = 0;

protected:
    // The event is counted before the widget handles it. The base class returns false, so the
    // paint still goes on to the widget; returning true here would swallow it and the preview
    // would draw nothing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Collects the X errors that the toolkit logs while it lives.
class XErrorLog
{
public:
    // The handler is a plain function without an object, so the list and the previous handler have
    // to be static. That allows one living instance at a time: a second one would store collect()
    // as its own predecessor, and collect() would then call itself without end.
    XErrorLog() { s_previous = qInstallMessageHandler(collect); }
    ~XErrorLog() { qInstallMessageHandler(s_previous); }

    // Grows for as long as the program runs; neither constructor nor destructor empties it. A
    // further test using this class would also see errors gathered earlier.
    static QStringList errors;

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Messages are passed on whether they match or not, so the normal test log stays complete
        // while the errors are being gathered.
        if (hasXError(message))
            errors.append(message);
        s_previous(type, context, message);
    }

    static QtMessageHandler s_previous;
};

QStringList XErrorLog::errors;
QtMessageHandler XErrorLog::s_previous = nullptr;

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with the suffix
// _data fills the table for the test of the same name. Moving a declaration therefore changes the
// run order, which matters for the group at the end.
class TestModes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void arguments_data();
    void arguments();

    void fullScreenCoversScreenWithoutWindowManager();
    void fullScreenEndsOnInput_data();
    void fullScreenEndsOnInput();
    void eleventhMouseMoveEnds();
    void wheelKeepsRunning();
    void manualCloseIgnoresInput();

    void previewEmbedsInHost();
    void previewKeepsTime();
    void previewWithoutHostEnds_data();
    void previewWithoutHostEnds();

    void signalsEndRunNormally_data();
    void signalsEndRunNormally();
    void settingsRunEndsOnEscape();

    // Last: the nested server's windows cover the test's own screen.
    void twoMonitors_data();
    void twoMonitors();
    void twoMonitorsManualClose();
    void twoMonitorsCountMovesPerWindow();
    void fullScreenEndsWhenXServerGoes();

private:
    QVector<quint32> startFullScreen(VesperaRun& run, XDisplay& x, int screens);
    NestedXServer* twoMonitorServer();

    // Connection to the display named by DISPLAY, opened in initTestCase() and used by the tests
    // that need no second monitor.
    std::unique_ptr<XDisplay> m_x;
    // Stays empty until twoMonitorServer() is first called, then serves the remaining two-monitor
    // tests until cleanup.
    std::unique_ptr<NestedXServer> m_nested;
};

void TestModes::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    // A failure here makes Qt Test skip the test functions, so they may use m_x without checking
    // it again.
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    // The in-process preview closes itself; that must not end this program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TestModes::cleanupTestCase()
{
    // The nested server shows its windows on the test's own screen, so it ends while the
    // connection to that screen is still open. Resetting is harmless when no two-monitor test ran
    // and the pointer is empty.
    m_nested.reset();
    m_x.reset();
}

void TestModes::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Arguments::Run>("run");
    QTest::addColumn<quint32>("host");

    const auto full = Arguments::Run::FullScreen;
    const auto preview = Arguments::Run::Preview;
    const auto settings = Arguments::Run::Settings;
    // In the full-screen rows the second character of the first argument decides, in either case:
    // "xs" and "/screensaver" count as much as "/s". The choice holds only when the argument
    // stands alone; "/s extra" and "/s 1234" are expected to give the settings run.
    QTest::newRow("/s") << QStringList{"/s"} << full << 0u;
    QTest::newRow("/S") << QStringList{"/S"} << full << 0u;
    QTest::newRow("-s") << QStringList{"-s"} << full << 0u;
    QTest::newRow("xs") << QStringList{"xs"} << full << 0u;
    QTest::newRow("/screensaver") << QStringList{"/screensaver"} << full << 0u;
    QTest::newRow("/s extra") << QStringList{"/s", "extra"} << settings << 0u;
    QTest::newRow("/p alone") << QStringList{"/p"} << settings << 0u;
    QTest::newRow("/c") << QStringList{"/c"} << settings << 0u;
    QTest::newRow("/c:1234") << QStringList{"/c:1234"} << settings << 0u;
    QTest::newRow("/c 1234") << QStringList{"/c", "1234"} << settings << 0u;
    QTest::newRow("no argument") << QStringList{} << settings << 0u;
    QTest::newRow("one character") << QStringList{"s"} << settings << 0u;
    QTest::newRow("empty argument") << QStringList{""} << settings << 0u;
    // With "p" a second argument makes it a preview, and further ones are ignored. Without a
    // second argument, "/p" falls back to the settings run.
    QTest::newRow("/p 1234") << QStringList{"/p", "1234"} << preview << 1234u;
    QTest::newRow("-P 1234") << QStringList{"-P", "1234"} << preview << 1234u;
    QTest::newRow("/p 1234 extra") << QStringList{"/p", "1234", "extra"} << preview << 1234u;
    QTest::newRow("/p largest 32-bit") << QStringList{"/p", "4294967295"} << preview << 4294967295u;
    // One more than the largest 32-bit value. A number that cannot be read whole as unsigned
    // 32-bit decimal still selects the preview, but with host 0. It must not turn into the
    // settings run, and 4294967296 must not be cut down to some other window's id.
    QTest::newRow("/p 4294967296") << QStringList{"/p", "4294967296"} << preview << 0u;
    QTest::newRow("/p 12abc") << QStringList{"/p", "12abc"} << preview << 0u;
    QTest::newRow("/p -1") << QStringList{"/p", "-1"} << preview << 0u;
    QTest::newRow("/p hexadecimal") << QStringList{"/p", "0x10"} << preview << 0u;
    QTest::newRow("/s 1234") << QStringList{"/s", "1234"} << settings << 0u;
}

void TestModes::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(Arguments::Run, run);
    QFETCH(quint32, host);

    // The parser expects the program name as first element, as in a real argument list, so it is
    // put before the row's arguments.
    const Arguments parsed = Arguments::parse(QStringList{QStringLiteral("vespera")} + arguments);
    QCOMPARE(parsed.run, run);
    QCOMPARE(parsed.hostWindow, host);
}

QVector<quint32> TestModes::startFullScreen(VesperaRun& run, XDisplay& x, int screens)
{
    // An empty result stands for failure, both when the program does not start and when a window
    // leaves the ping unanswered. Callers therefore compare the number of windows with the one
    // they expect and print the run's report if it differs.
    if (!run.start({QStringLiteral("/s")}))
        return {};
    const QVector<quint32> windows = x.waitForProgramWindows(run.pid(), screens);
    // Once the program answers, its windows are mapped and take input.
    for (const quint32 window : windows) {
        if (!x.ping(window))
            return {};
    }
    return windows;
}

void TestModes::fullScreenCoversScreenWithoutWindowManager()
{
    VesperaRun run(kExecutable, m_x->name());
    const QVector<quint32> windows = startFullScreen(run, *m_x, 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));

    // No window manager runs here: the window must place itself.
    QCOMPARE(m_x->rootGeometry(windows.first()), QRect(0, 0, 1920, 1080));
    // The state hints must be set even though no window manager acts on them here; the geometry
    // check above shows that the window does not depend on one.
    const QStringList state = m_x->netWmState(windows.first());
    QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")), qPrintable(state.join(' ')));
    QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(state.join(' ')));
    QCOMPARE(m_x->programWindows(run.pid()).size(), 1);

    m_x->requestClose(windows.first());
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // Null contents mean that nothing was saved. A full-screen run must not create settings as a
    // side effect.
    QVERIFY(run.settingsContents().isNull());
}

void TestModes::fullScreenEndsOnInput_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::newRow("letter key") << QStringList{"key", "a"};
    QTest::newRow("modifier alone") << QStringList{"key", "shift"};
    QTest::newRow("left click") << QStringList{"click", "1"};
    QTest::newRow("right click") << QStringList{"click", "3"};
}

void TestModes::fullScreenEndsOnInput()
{
    QFETCH(QStringList, input);

    // The pointer is placed before the start, so that the run begins with it at a known point
    // inside the future window. The clicks later land there without a move that could end the run
    // by itself.
    QVERIFY(m_x->movePointer(100, 100));
    VesperaRun run(kExecutable, m_x->name());
    const QVector<quint32> windows = startFullScreen(run, *m_x, 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));

    // Without a window manager nothing hands the keyboard to the new window. The focus is set
    // explicitly, and --sync waits for it to take effect, so the key that follows reaches the
    // program.
    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(windows.first())}));
    QVERIFY(m_x->xdotool(input));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY(run.settingsContents().isNull());
}

void TestModes::eleventhMouseMoveEnds()
{
    QVERIFY(m_x->movePointer(5, 5));
    VesperaRun run(kExecutable, m_x->name());
    const QVector<quint32> windows = startFullScreen(run, *m_x, 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));

    // Each move is answered before the next, so none is merged with another.
    for (int step = 1; step <= 10; ++step) {
        // Starting from (5, 5), the first move goes to (237, 173) and the tenth to (570, 380), all
        // over the window. The ping after each move makes the program work through it before the
        // next is sent.
        QVERIFY(m_x->movePointer(pointerAt(step).x(), pointerAt(step).y()));
        QVERIFY2(m_x->ping(windows.first()), qPrintable(QStringLiteral("ended at move %1: %2").arg(step).arg(run.report())));
    }
    QTest::qWait(200);
    // The short wait before this gives an exit that was already under way time to show. Without
    // it, a program that ends on the tenth move could still count as running.
    QVERIFY2(run.isRunning(), qPrintable(run.report()));

    // The eleventh move, to (607, 403), is the one that must end the run.
    QVERIFY(m_x->movePointer(pointerAt(11).x(), pointerAt(11).y()));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestModes::wheelKeepsRunning()
{
    QVERIFY(m_x->movePointer(300, 300));
    VesperaRun run(kExecutable, m_x->name());
    const QVector<quint32> windows = startFullScreen(run, *m_x, 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));

    // Buttons 4 to 7 are the wheel's turns, up, down, left and right.
    QVERIFY(m_x->xdotool({"click", "--repeat", "3", "4"}));
    QVERIFY(m_x->xdotool({"click", "--repeat", "3", "5"}));
    QVERIFY(m_x->xdotool({"click", "6"}));
    QVERIFY(m_x->xdotool({"click", "7"}));
    QVERIFY2(m_x->ping(windows.first()), qPrintable(run.report()));
    QTest::qWait(200);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));

    // Eight wheel events have not ended the run, so the test ends it by signal.
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
}

void TestModes::manualCloseIgnoresInput()
{
    // Over the bare root window the pointer shows the server's default cursor.
    QVERIFY(m_x->movePointer(400, 400));
    // Checks the probe itself first. If it reported a blank cursor everywhere, the check over the
    // full-screen window further down would pass without proving anything.
    QVERIFY2(!m_x->cursorIsBlank(), "the cursor probe cannot tell a blank cursor from a visible one");

    VesperaRun run(kExecutable, m_x->name());
    // The settings have to be in place before the start, so that the run finds them.
    run.writeSettings(kManualClose);
    const QVector<quint32> windows = startFullScreen(run, *m_x, 1);
    QVERIFY2(windows.size() == 1, qPrintable(run.report()));
    const quint32 window = windows.first();

    // With the focus set, the keys really arrive at the window; otherwise the run would survive
    // them simply because it never saw them. The 25 moves below likewise go well past the eleven
    // that end a run without this setting.
    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(window)}));
    for (const char* key : {"a", "shift", "Escape", "alt+F4", "space"})
        QVERIFY(m_x->xdotool({"key", key}));
    QVERIFY(m_x->xdotool({"click", "1"}));
    QVERIFY(m_x->xdotool({"click", "3"}));
    QVERIFY(m_x->xdotool({"click", "4"}));
    for (int step = 1; step <= 25; ++step)
        QVERIFY(m_x->movePointer(pointerAt(step).x(), pointerAt(step).y()));
    QVERIFY2(m_x->ping(window), qPrintable(run.report()));
    QTest::qWait(200);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    QVERIFY2(m_x->cursorIsBlank(), "the pointer shows over the full-screen window");

    m_x->requestClose(window);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // The file must come out exactly as it went in: a full-screen run reads the settings but does
    // not write them back.
    QCOMPARE(run.settingsContents(), kManualClose);
}

void TestModes::previewEmbedsInHost()
{
    const quint32 host = m_x->createWindow(QRect(150, 120, 400, 300));
    VesperaRun run(kExecutable, m_x->name());
    QVERIFY(run.start({QStringLiteral("/p"), QString::number(host)}));

    quint32 preview = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // The child has to be viewable, not merely present, since the window may
                     // exist under the host before it is mapped. The wait ends as soon as one such
                     // child is found.
                     for (const quint32 child : m_x->children(host)) {
                         if (m_x->isViewable(child))
                             preview = child;
                     }
                     return preview != 0;
                 },
                 10000),
             qPrintable(run.report()));
    QCOMPARE(m_x->windowPid(preview), run.pid());
    // The position is relative to the host: the host sits at (150, 120) on the screen, yet the
    // embedded window is expected at (0, 0) with the host's full size.
    QCOMPARE(m_x->geometry(preview), QRect(0, 0, 400, 300));
    QVERIFY(m_x->ping(preview));
    QVERIFY2(m_x->programWindows(run.pid()).isEmpty(), "the preview shows on the desktop as well");

    QTest::qWait(300);
    QVERIFY(run.isRunning());
    // The clock starts just before the host is destroyed. The preview polls once a second, so it
    // may notice almost a second late; the elapsed time is checked separately because the exit
    // wait above allows more than this limit.
    QElapsedTimer timer;
    timer.start();
    m_x->destroyWindow(host);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(timer.elapsed() < kHostGoneExitMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY2(!hasXError(run.errorOutput()), qPrintable(run.errorOutput()));
    QVERIFY(run.settingsContents().isNull());
}

void TestModes::previewKeepsTime()
{
    // Declared first and so destroyed last: the log is still collecting when the other locals are
    // torn down.
    XErrorLog log;
    const QDateTime moment(QDate(2024, 5, 17), QTime(10, 15, 30, 100));
    // With the clock pinned at 10:15:30.100 the shown second cannot change until the test moves
    // it, so a new frame in between would be a needless redraw.
    clockreading::pin(moment);
    const quint32 host = m_x->createWindow(QRect(30, 40, 320, 200));
    auto preview = std::make_unique<Preview>(host);
    PaintCounter counter;
    preview->installEventFilter(&counter);
    preview->show();
    QVERIFY(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    QVERIFY(m_x->children(host).contains(quint32(preview->winId())));
    QCOMPARE(m_x->geometry(quint32(preview->winId())), QRect(0, 0, 320, 200));

    // Past the first host check, the shown second unchanged: nothing is drawn again.
    QTRY_VERIFY(preview->frameCount() > 0);
    // The wait of 1200 ms is longer than the one-second interval of the host check, so at least
    // one check falls into it and must leave the frame count alone.
    const int frames = preview->frameCount();
    QTest::qWait(1200);
    QCOMPARE(preview->frameCount(), frames);
    // The next second shows by itself, as on every other clock, with no request of the window system.
    clockreading::pin(moment.addSecs(1));
    QTRY_VERIFY_WITH_TIMEOUT(preview->frameCount() > frames, 2000);
    clockreading::unpin();

    // The server takes the embedded window down with its host; closing and
    // destroying the preview afterwards must not fill the log with errors.
    m_x->destroyWindow(host);
    QVERIFY(QTest::qWaitFor([&] { return !preview->isVisible(); }, kHostGoneExitMs));
    // Destroys the preview after its window is already gone on the server. The sync and the short
    // wait that follow let late error replies arrive before the log is read.
    preview.reset();
    QGuiApplication::sync();
    QTest::qWait(100);
    QVERIFY2(XErrorLog::errors.isEmpty(), qPrintable(XErrorLog::errors.join('\n')));
}

void TestModes::previewWithoutHostEnds_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("handle");
    QTest::newRow("digits then letters") << QStringLiteral("12abc") << int(Literal);
    QTest::newRow("beyond 32 bits") << QStringLiteral("4294967296") << int(Literal);
    QTest::newRow("zero") << QStringLiteral("0") << int(Literal);
    // This value fits into 32 bits and parses as a number, but X resource ids leave the top three
    // bits clear, so no window can have it.
    QTest::newRow("beyond resource ids") << QStringLiteral("3758096385") << int(Literal);
    // The literal stays empty in these rows because the ids are known only at run time; the test
    // asks the display for them according to the handle.
    QTest::newRow("window that is gone") << QString() << int(VanishedWindow);
    QTest::newRow("pixmap, not a window") << QString() << int(Pixmap);
    QTest::newRow("root window") << QString() << int(Root);
}

void TestModes::previewWithoutHostEnds()
{
    QFETCH(QString, literal);
    QFETCH(int, handle);

    QString argument = literal;
    if (handle == VanishedWindow)
        argument = QString::number(m_x->unusedWindowId());
    else if (handle == Pixmap)
        argument = QString::number(m_x->pixmapId());
    else if (handle == Root)
        argument = QString::number(m_x->rootWindow());

    VesperaRun run(kExecutable, m_x->name());
    QVERIFY(run.start({QStringLiteral("/p"), argument}));
    // Nothing may show on the desktop while the program waits for its first check.
    QElapsedTimer timer;
    timer.start();
    // Polls about every 20 ms, with the wait for the exit as the pause. A window that appears on
    // the desktop for a moment is thus likely to be caught, which a single check after the exit
    // could not do.
    while (run.isRunning() && timer.elapsed() < kExitTimeoutMs) {
        QVERIFY2(m_x->programWindows(run.pid()).isEmpty(), "the preview shows on the desktop");
        run.waitForExit(20);
    }
    QVERIFY2(!run.isRunning(), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY2(!hasXError(run.errorOutput()), qPrintable(run.errorOutput()));
    QVERIFY(run.settingsContents().isNull());
}

void TestModes::signalsEndRunNormally_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("signal");
    QTest::newRow("full screen, SIGTERM") << int(FullScreenRun) << int(SIGTERM);
    QTest::newRow("full screen, SIGINT") << int(FullScreenRun) << int(SIGINT);
    QTest::newRow("full screen, SIGHUP") << int(FullScreenRun) << int(SIGHUP);
    QTest::newRow("preview, SIGTERM") << int(PreviewRun) << int(SIGTERM);
    QTest::newRow("settings, SIGTERM") << int(SettingsRun) << int(SIGTERM);
    QTest::newRow("settings, SIGHUP") << int(SettingsRun) << int(SIGHUP);
}

void TestModes::signalsEndRunNormally()
{
    QFETCH(int, run);
    QFETCH(int, signal);

    VesperaRun program(kExecutable, m_x->name());
    quint32 host = 0;
    QStringList arguments;
    // The settings run matches neither branch and starts without arguments, which selects the
    // settings as in the parser's table. Its host stays 0.
    if (run == FullScreenRun) {
        arguments = QStringList{QStringLiteral("/s")};
    } else if (run == PreviewRun) {
        host = m_x->createWindow(QRect(10, 10, 200, 150));
        arguments = QStringList{QStringLiteral("/p"), QString::number(host)};
    }
    QVERIFY(program.start(arguments));
    quint32 window = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // An embedded preview is not among the program's desktop windows, so it is
                     // looked up as a child of the host. A host of 0 means a run with windows of
                     // its own.
                     const QVector<quint32> windows =
                         host ? m_x->children(host) : m_x->programWindows(program.pid());
                     window = windows.isEmpty() ? 0 : windows.first();
                     return window != 0 && m_x->isViewable(window);
                 },
                 10000),
             qPrintable(program.report()));
    // The answer shows that the event loop is running, so the signal meets a program in normal
    // operation and not one still starting.
    QVERIFY(m_x->ping(window));

    QElapsedTimer timer;
    timer.start();
    program.sendSignal(signal);
    QVERIFY2(program.waitForExit(kExitTimeoutMs), qPrintable(program.report()));
    // By default each of these signals kills a process. The program has to turn it into an
    // ordinary end, which is also what gives the settings run its chance to save.
    QVERIFY2(program.exitedCleanly(), qPrintable(program.report()));
    QVERIFY2(timer.elapsed() < testsupport::scaledMs(1000), qPrintable(QString::number(timer.elapsed())));
    // Only the settings run saves, and it saves on this way out too.
    const bool saves = run == SettingsRun;
    QCOMPARE(!program.settingsContents().isNull(), saves);
    if (host)
        m_x->destroyWindow(host);
}

void TestModes::settingsRunEndsOnEscape()
{
    VesperaRun run(kExecutable, m_x->name());
    QVERIFY(run.start({}));
    const QVector<quint32> windows = m_x->waitForProgramWindows(run.pid(), 1);
    QVERIFY2(!windows.isEmpty(), qPrintable(run.report()));
    QVERIFY(m_x->ping(windows.first()));
    // Nothing is saved while the dialog is merely open, so the contents found after the exit must
    // come from closing it.
    QVERIFY(run.settingsContents().isNull());

    QVERIFY(m_x->xdotool({"windowfocus", "--sync", QString::number(windows.first())}));
    QVERIFY(m_x->xdotool({"key", "Escape"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    // The dialog saves when it is destroyed after the loop.
    QVERIFY2(run.settingsContents().contains("ManualClose="), run.settingsContents().constData());
}

NestedXServer* TestModes::twoMonitorServer()
{
    // Two heads side by side as Xinerama reports them; without RANDR the
    // toolkit takes its screens from Xinerama.
    if (!m_nested) {
        // Created once and kept, because the two-monitor tests share it. If the server fails, the
        // object stays and is not started again: callers get a null pointer but can still print
        // m_nested->output(). The pointer returned is owned by m_nested.
        m_nested = std::make_unique<NestedXServer>(QStringList{"-screen", "1920x1080", "-screen", "1280x1024",
                                                               "+xinerama", "-extension", "RANDR"});
    }
    return m_nested->isRunning() ? m_nested.get() : nullptr;
}

void TestModes::twoMonitors_data()
{
    QTest::addColumn<int>("screen");
    QTest::newRow("key on the first monitor") << 0;
    QTest::newRow("key on the second monitor") << 1;
}

void TestModes::twoMonitors()
{
    QFETCH(int, screen);
    NestedXServer* server = twoMonitorServer();
    QVERIFY2(server, qPrintable(m_nested->output()));
    XDisplay nested(server->display());
    QVERIFY(nested.isOpen());

    VesperaRun run(kExecutable, server->display());
    QVector<quint32> windows = startFullScreen(run, nested, 2);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));
    // The windows are not assumed to come in monitor order, so they are sorted by left edge. Index
    // 0 is then the monitor at x = 0 and index 1 the one at x = 1920, which matches the test's
    // screen column.
    std::sort(windows.begin(), windows.end(),
              [&](quint32 a, quint32 b) { return nested.rootGeometry(a).x() < nested.rootGeometry(b).x(); });
    QCOMPARE(nested.rootGeometry(windows.at(0)), QRect(0, 0, 1920, 1080));
    QCOMPARE(nested.rootGeometry(windows.at(1)), QRect(1920, 0, 1280, 1024));

    const QRect target = nested.rootGeometry(windows.at(screen));
    // For the second monitor this is (2559, 511). One move is far below the limit, so it is the
    // key that ends the run, and it must end both windows whichever one receives it.
    QVERIFY(nested.movePointer(target.center().x(), target.center().y()));
    QVERIFY(nested.xdotool({"windowfocus", "--sync", QString::number(windows.at(screen))}));
    QVERIFY(nested.xdotool({"key", "a"}));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QVERIFY(run.settingsContents().isNull());
}

void TestModes::twoMonitorsManualClose()
{
    NestedXServer* server = twoMonitorServer();
    QVERIFY2(server, qPrintable(m_nested->output()));
    XDisplay nested(server->display());
    QVERIFY(nested.isOpen());

    VesperaRun run(kExecutable, server->display());
    run.writeSettings(kManualClose);
    const QVector<quint32> windows = startFullScreen(run, nested, 2);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));

    // Closing one window leaves the other running; the last one ends the run.
    nested.requestClose(windows.at(0));
    // The answer from the second window shows that the program is still working after the first
    // close request, before the wait and the check that just this window is left.
    QVERIFY2(nested.ping(windows.at(1)), qPrintable(run.report()));
    QTest::qWait(200);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    QCOMPARE(nested.programWindows(run.pid()), QVector<quint32>{windows.at(1)});

    nested.requestClose(windows.at(1));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    QCOMPARE(run.settingsContents(), kManualClose);
}

void TestModes::twoMonitorsCountMovesPerWindow()
{
    NestedXServer* server = twoMonitorServer();
    QVERIFY2(server, qPrintable(m_nested->output()));
    XDisplay nested(server->display());
    QVERIFY(nested.isOpen());
    QVERIFY(nested.movePointer(5, 5));

    VesperaRun run(kExecutable, server->display());
    QVector<quint32> windows = startFullScreen(run, nested, 2);
    QVERIFY2(windows.size() == 2, qPrintable(run.report()));

    // Twenty moves in all, ten in each window, crossing from one to the
    // other every time: neither window has seen more than ten.
    for (int step = 1; step <= 10; ++step) {
        for (const int left : {100, 2000}) {
            // The moves run from x = 110 to 200 on the first monitor and from 2010 to 2100 on the
            // second. A count shared by both windows would reach eleven in the sixth round and end
            // the run there.
            QVERIFY(nested.movePointer(left + 10 * step, 100 + 10 * step));
            QVERIFY2(nested.ping(windows.at(0)) && nested.ping(windows.at(1)),
                     qPrintable(QStringLiteral("ended at move %1: %2").arg(step).arg(run.report())));
        }
    }
    QTest::qWait(200);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));

    // This point lies on the second monitor, which spans x from 1920 to 3199, so it is the
    // eleventh move for that window and ends the whole run.
    QVERIFY(nested.movePointer(2500, 600));
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestModes::fullScreenEndsWhenXServerGoes()
{
    // A server of this test's own, ended under the running program.
    auto server = std::make_unique<NestedXServer>(QStringList{"-screen", "800x600"});
    QVERIFY2(server->isRunning(), qPrintable(server->output()));
    auto nested = std::make_unique<XDisplay>(server->display());
    QVERIFY(nested->isOpen());
    VesperaRun run(kExecutable, server->display());
    QVERIFY2(startFullScreen(run, *nested, 1).size() == 1, qPrintable(run.report()));

    // This test's own connection goes first: Xlib ends a program whose server vanishes under it.
    nested.reset();
    server.reset();
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    // With its display gone the program cannot close in the usual way, so the test asks only that
    // it ends in time and not by a signal such as a crash.
    QVERIFY2(!run.endedBySignal(), qPrintable(run.report()));
    QVERIFY(run.settingsContents().isNull());
}

// The test class is declared in a source file, not a header, so the moc output has to be included
// after it for the slots to be found and linked.
VESPERA_TEST_MAIN_X11(TestModes)
#include "tst_modes.moc"
