// Full-screen runs of the real program on X11 while monitors come, go and
// change: on Xorg with the dummy driver, whose outputs xrandr changes at run
// time, and on Xephyr with several X screens and with Xinerama heads.
#include "support/clockpixels.h"
#include "support/nestedxserver.h"
#include "support/sanitized.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"
#include "support/xorgserver.h"

#include <QFile>

#include <csignal>

#include <algorithm>
#include <memory>

using testsupport::ClockPixels;
using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;
using testsupport::XorgServer;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Generous: only a hang takes this long.
constexpr int kHangTimeoutMs = 10000;
// The add and remove cycles that must leave no window and no memory behind.
constexpr int kCycles = 100;
// What a run may grow by over those cycles: far less than the frames of the
// windows made and dropped (3 MB each).
[[maybe_unused]] constexpr qint64 kGrowthLimitKb = 16 * 1024;

const QRect kMain(0, 0, 1920, 1080);
const QRect kSide(1920, 0, 1280, 1024);

QByteArray settingsFor(int screens)
{
    return testsupport::kPinnedSettings + QByteArrayLiteral("Screens=") + QByteArray::number(screens) + '\n';
}

ClockPixels pixelsOf(const QImage& image)
{
    return ClockPixels(image, testsupport::kPinnedBackground, testsupport::kPinnedText);
}

bool isPlain(const QImage& image)
{
    const ClockPixels pixels = pixelsOf(image);
    return pixels.total > 0 && pixels.background == pixels.total;
}

void sortRects(QVector<QRect>& rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    });
}

QString describe(const QVector<QRect>& rects)
{
    QStringList parts;
    for (const QRect& rect : rects)
        parts << QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    return parts.join(QStringLiteral(", "));
}

// The rectangles of the program's viewable windows on the display's screen.
QVector<QRect> windowRects(XDisplay& x, qint64 pid)
{
    QVector<QRect> rects;
    for (const quint32 window : x.programWindows(pid))
        rects.append(x.rootGeometry(window));
    sortRects(rects);
    return rects;
}

// Waits until the program's windows cover exactly these rectangles.
bool waitForWindows(XDisplay& x, qint64 pid, QVector<QRect> expected, QString* seen)
{
    sortRects(expected);
    const bool matched = QTest::qWaitFor([&] { return windowRects(x, pid) == expected; }, kHangTimeoutMs);
    *seen = describe(windowRects(x, pid));
    return matched;
}

// Waits until each clock rectangle shows the clock and each plain one only the background.
bool waitForPixels(XDisplay& x, const QVector<QRect>& clocks, const QVector<QRect>& plains, QString* seen)
{
    return QTest::qWaitFor(
        [&] {
            QStringList found;
            bool all = true;
            for (const QRect& rect : clocks) {
                const ClockPixels pixels = pixelsOf(x.grab(rect));
                all = all && pixels.showsClock();
                found << QStringLiteral("clock %1: %2").arg(describe({rect}), pixels.describe());
            }
            for (const QRect& rect : plains) {
                const QImage shot = x.grab(rect);
                all = all && isPlain(shot);
                found << QStringLiteral("plain %1: %2").arg(describe({rect}), pixelsOf(shot).describe());
            }
            *seen = found.join(QStringLiteral("; "));
            return all;
        },
        kHangTimeoutMs);
}

// A key typed into the window over the rectangle; the run must end with it.
bool keyOn(XDisplay& x, qint64 pid, const QRect& rect)
{
    for (const quint32 window : x.programWindows(pid)) {
        if (x.rootGeometry(window) == rect) {
            return x.movePointer(rect.center().x(), rect.center().y())
                && x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)})
                && x.xdotool({QStringLiteral("key"), QStringLiteral("a")});
        }
    }
    return false;
}

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TestMonitors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void followsOutputs_data();
    void followsOutputs();
    void manyCyclesLeaveNothingBehind();
    void runOutlivesItsMonitors();
    void everyXScreenAndHead_data();
    void everyXScreenAndHead();

private:
    bool resetOutputs();
    bool startOnBothOutputs(VesperaRun& run, XDisplay& x, const QByteArray& settings, const QString& mode,
                            QString* why);

    std::unique_ptr<XorgServer> m_xorg;
};

void TestMonitors::initTestCase()
{
    m_xorg = std::make_unique<XorgServer>();
    QVERIFY2(m_xorg->isRunning(), qPrintable(m_xorg->failure()));
    // Modes for the outputs that start without a monitor.
    for (const auto& mode : {QStringList{"DUMMY1", "1280x1024"}, QStringList{"DUMMY1", "1920x1200"},
                             QStringList{"DUMMY2", "1024x768"}})
        QVERIFY(m_xorg->xrandr({QStringLiteral("--addmode"), mode.at(0), mode.at(1)}));
}

void TestMonitors::cleanupTestCase()
{
    m_xorg.reset();
}

bool TestMonitors::resetOutputs()
{
    // Split monitors of an earlier case may be left; deleting one that is not there fails harmlessly.
    m_xorg->xrandr({QStringLiteral("--delmonitor"), QStringLiteral("LEFT")});
    m_xorg->xrandr({QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")});
    m_xorg->xrandr({QStringLiteral("--delmonitor"), QStringLiteral("BOTH")});
    return m_xorg->xrandr({"--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--primary",
                           "--output", "DUMMY1", "--mode", "1280x1024", "--pos", "1920x0",
                           "--output", "DUMMY2", "--off"});
}

bool TestMonitors::startOnBothOutputs(VesperaRun& run, XDisplay& x, const QByteArray& settings, const QString& mode,
                                      QString* why)
{
    if (!resetOutputs()) {
        *why = QStringLiteral("xrandr could not set the outputs back");
        return false;
    }
    run.writeSettings(settings);
    if (!run.start({mode}) || !waitForWindows(x, run.pid(), {kMain, kSide}, why)) {
        *why += QLatin1Char(' ') + run.report();
        return false;
    }
    return true;
}

void TestMonitors::followsOutputs_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("screens");
    QTest::addColumn<QList<QStringList>>("changes");
    QTest::addColumn<QVector<QRect>>("clocks");
    QTest::addColumn<QVector<QRect>>("plains");

    const QString full = QStringLiteral("/s");
    const QString desktop = QStringLiteral("--root");
    const QRect added(3200, 0, 1024, 768);
    const QStringList addOutput = {"--output", "DUMMY2", "--mode", "1024x768", "--pos", "3200x0"};
    // The first case turns on an output that had no monitor yet: the toolkit
    // does not report it, the X server's list of monitors does.
    QTest::newRow("output added") << full << 0 << QList<QStringList>{addOutput}
                                  << QVector<QRect>{kMain, kSide, added} << QVector<QRect>{};
    QTest::newRow("output removed") << full << 0 << QList<QStringList>{{"--output", "DUMMY1", "--off"}}
                                    << QVector<QRect>{kMain} << QVector<QRect>{};
    QTest::newRow("screen grows")
        << full << 0
        << QList<QStringList>{{"--output", "DUMMY0", "--mode", "2048x1536", "--output", "DUMMY1", "--pos", "2048x0"}}
        << QVector<QRect>{QRect(0, 0, 2048, 1536), QRect(2048, 0, 1280, 1024)} << QVector<QRect>{};
    QTest::newRow("screen shrinks")
        << full << 0
        << QList<QStringList>{{"--output", "DUMMY0", "--mode", "1024x768", "--output", "DUMMY1", "--pos", "1024x0"}}
        << QVector<QRect>{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)} << QVector<QRect>{};
    QTest::newRow("docked with the lid closed")
        << full << 0
        << QList<QStringList>{
               {"--output", "DUMMY0", "--off", "--output", "DUMMY1", "--mode", "1920x1200", "--pos", "0x0"}}
        << QVector<QRect>{QRect(0, 0, 1920, 1200)} << QVector<QRect>{};
    QTest::newRow("monitor split in two")
        << full << 0
        << QList<QStringList>{{"--setmonitor", "LEFT", "960/254x1080/286+0+0", "DUMMY0"},
                              {"--setmonitor", "RIGHT", "960/254x1080/286+960+0", "none"}}
        << QVector<QRect>{QRect(0, 0, 960, 1080), QRect(960, 0, 960, 1080), kSide} << QVector<QRect>{};
    QTest::newRow("two outputs joined in one monitor")
        << full << 0 << QList<QStringList>{{"--setmonitor", "BOTH", "3200/847x1080/286+0+0", "DUMMY0,DUMMY1"}}
        << QVector<QRect>{QRect(0, 0, 3200, 1080)} << QVector<QRect>{};
    QTest::newRow("main monitor only, primary moves")
        << full << 1 << QList<QStringList>{{"--output", "DUMMY1", "--primary"}} << QVector<QRect>{kSide}
        << QVector<QRect>{kMain};
    QTest::newRow("main monitor only, output added") << full << 1 << QList<QStringList>{addOutput}
                                                     << QVector<QRect>{kMain} << QVector<QRect>{kSide, added};
    // The desktop clock, which a host starts without a window of its own.
    QTest::newRow("desktop clock, output added") << desktop << 0 << QList<QStringList>{addOutput}
                                                 << QVector<QRect>{kMain, kSide, added} << QVector<QRect>{};
    QTest::newRow("desktop clock, output removed and screen grown")
        << desktop << 0
        << QList<QStringList>{{"--output", "DUMMY1", "--off", "--output", "DUMMY0", "--mode", "2048x1536"}}
        << QVector<QRect>{QRect(0, 0, 2048, 1536)} << QVector<QRect>{};
}

void TestMonitors::followsOutputs()
{
    QFETCH(QString, mode);
    QFETCH(int, screens);
    QFETCH(QList<QStringList>, changes);
    QFETCH(QVector<QRect>, clocks);
    QFETCH(QVector<QRect>, plains);
    XDisplay x(m_xorg->display());
    QVERIFY(x.isOpen());

    VesperaRun run(kExecutable, m_xorg->display());
    QString seen;
    QVERIFY2(startOnBothOutputs(run, x, settingsFor(screens), mode, &seen), qPrintable(seen));

    for (const QStringList& change : changes)
        QVERIFY2(m_xorg->xrandr(change), qPrintable(change.join(QLatin1Char(' '))));
    QVERIFY2(waitForWindows(x, run.pid(), clocks + plains, &seen), qPrintable(seen + QLatin1Char(' ') + run.report()));
    QVERIFY2(waitForPixels(x, clocks, plains, &seen), qPrintable(seen));

    // The window that came last ends the run like any other; the desktop
    // clock leaves input to the host, which ends it with a signal.
    if (mode == QLatin1String("--root"))
        run.sendSignal(SIGTERM);
    else
        QVERIFY(keyOn(x, run.pid(), (plains.isEmpty() ? clocks : plains).last()));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestMonitors::manyCyclesLeaveNothingBehind()
{
    XDisplay x(m_xorg->display());
    VesperaRun run(kExecutable, m_xorg->display());
    QString seen;
    QVERIFY2(startOnBothOutputs(run, x, settingsFor(0), QStringLiteral("/s"), &seen), qPrintable(seen));

    const QRect added(3200, 0, 1024, 768);
    qint64 settledKb = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        QVERIFY(m_xorg->xrandr({"--output", "DUMMY2", "--mode", "1024x768", "--pos", "3200x0"}));
        QVERIFY2(waitForWindows(x, run.pid(), {kMain, kSide, added}, &seen),
                 qPrintable(QStringLiteral("cycle %1 added: %2").arg(cycle).arg(seen)));
        QVERIFY(m_xorg->xrandr({"--output", "DUMMY2", "--off"}));
        QVERIFY2(waitForWindows(x, run.pid(), {kMain, kSide}, &seen),
                 qPrintable(QStringLiteral("cycle %1 removed: %2").arg(cycle).arg(seen)));
        // The allocator and the toolkit's caches settle in the first cycles.
        if (cycle == 10)
            settledKb = residentKb(run.pid());
    }
    const qint64 finalKb = residentKb(run.pid());
    qInfo("resident after 10 cycles %lld kB, after %d cycles %lld kB", settledKb, kCycles, finalKb);
    QVERIFY(settledKb > 0 && finalKb > 0);
    // Under a sanitizer freed memory waits in quarantine, and LeakSanitizer checks the program's leaks at its exit.
#ifndef VESPERA_SANITIZED
    QVERIFY2(finalKb - settledKb < kGrowthLimitKb,
             qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(settledKb).arg(finalKb)));
#endif

    QVERIFY(keyOn(x, run.pid(), kSide));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestMonitors::runOutlivesItsMonitors()
{
    XDisplay x(m_xorg->display());
    VesperaRun run(kExecutable, m_xorg->display());
    QString seen;
    QVERIFY2(startOnBothOutputs(run, x, settingsFor(0) + "ManualClose=true\n", QStringLiteral("/s"), &seen),
             qPrintable(seen));

    // Every monitor gone: the toolkit keeps a screen of the last one's size,
    // which keeps its window, and the run goes on until a monitor comes back.
    QVERIFY(m_xorg->xrandr({"--output", "DUMMY0", "--off", "--output", "DUMMY1", "--off"}));
    QVERIFY2(waitForWindows(x, run.pid(), {kMain}, &seen), qPrintable(seen));
    QTest::qWait(300);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    QVERIFY(m_xorg->xrandr({"--output", "DUMMY1", "--mode", "1280x1024", "--pos", "0x0"}));
    const QRect back(0, 0, 1280, 1024);
    QVERIFY2(waitForWindows(x, run.pid(), {back}, &seen), qPrintable(seen + QLatin1Char(' ') + run.report()));
    QVERIFY2(waitForPixels(x, {back}, {}, &seen), qPrintable(seen));

    // Manual close as ever: a key leaves the window, the close request of the last window ends the run.
    QVERIFY(keyOn(x, run.pid(), back));
    QTest::qWait(300);
    QVERIFY2(run.isRunning(), qPrintable(run.report()));
    x.requestClose(x.programWindows(run.pid()).value(0));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

void TestMonitors::everyXScreenAndHead_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("screens");
    // One line per window: X screen, rectangle and what it shows.
    QTest::addColumn<QStringList>("expected");

    const QStringList screens = {"-screen", "640x480", "-screen", "800x600", "-screen", "640x480"};
    QTest::newRow("three X screens")
        << screens << 0 << QStringList{"0 0 0 640 480 clock", "1 0 0 800 600 clock", "2 0 0 640 480 clock"};
    QTest::newRow("three X screens, main one only")
        << screens << 1 << QStringList{"0 0 0 640 480 clock", "1 0 0 800 600 plain", "2 0 0 640 480 plain"};
    QTest::newRow("three Xinerama heads")
        << screens + QStringList{"+xinerama"} << 0
        << QStringList{"0 0 0 640 480 clock", "0 640 0 800 600 clock", "0 1440 0 640 480 clock"};
    QTest::newRow("three Xinerama heads, main one only")
        << screens + QStringList{"+xinerama"} << 1
        << QStringList{"0 0 0 640 480 clock", "0 640 0 800 600 plain", "0 1440 0 640 480 plain"};
}

void TestMonitors::everyXScreenAndHead()
{
    QFETCH(QStringList, options);
    QFETCH(int, screens);
    QFETCH(QStringList, expected);
    NestedXServer server(options);
    QVERIFY2(server.isRunning(), qPrintable(server.output()));

    // What each X screen should show.
    QMap<int, QVector<QRect>> clocks;
    QMap<int, QVector<QRect>> plains;
    for (const QString& line : expected) {
        const QStringList f = line.split(QLatin1Char(' '));
        const QRect rect(f.at(1).toInt(), f.at(2).toInt(), f.at(3).toInt(), f.at(4).toInt());
        (f.at(5) == QLatin1String("clock") ? clocks : plains)[f.at(0).toInt()].append(rect);
        clocks[f.at(0).toInt()];
    }

    VesperaRun run(kExecutable, server.display());
    run.writeSettings(settingsFor(screens));
    QVERIFY(run.start({QStringLiteral("/s")}));
    std::vector<std::unique_ptr<XDisplay>> displays;
    for (auto it = clocks.cbegin(); it != clocks.cend(); ++it) {
        auto x = std::make_unique<XDisplay>(server.display() + QStringLiteral(".%1").arg(it.key()));
        QVERIFY(x->isOpen());
        QString seen;
        QVERIFY2(waitForWindows(*x, run.pid(), it.value() + plains.value(it.key()), &seen),
                 qPrintable(QStringLiteral("X screen %1: %2 %3").arg(it.key()).arg(seen, run.report())));
        QVERIFY2(waitForPixels(*x, it.value(), plains.value(it.key()), &seen),
                 qPrintable(QStringLiteral("X screen %1: %2").arg(it.key()).arg(seen)));
        displays.push_back(std::move(x));
    }

    // A key on the last X screen's last window ends the run.
    const int last = clocks.lastKey();
    const QVector<QRect> lastRects = clocks.value(last) + plains.value(last);
    QVERIFY(keyOn(*displays.back(), run.pid(), lastRects.last()));
    QVERIFY2(run.waitForExit(testsupport::scaledMs(kHangTimeoutMs)), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
}

VESPERA_TEST_MAIN_X11(TestMonitors)
#include "tst_monitors.moc"
