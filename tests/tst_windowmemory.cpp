// Memory of the real program drawing in host windows of odd shapes: however
// thin, flat, small or large the host's window, the frame holds no more
// pixels than the screen, so the run takes no more than full screen does.
// Once started, a clock gives back the pages it touched only to start.
#include "support/processes.h"
#include "support/sanitized.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <csignal>
#include <memory>

using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// The default face on the plain colour.
const QByteArray kSettings = "[General]\nColorBackground=#102030\nMode=4\n";
constexpr int kStartTimeoutMs = 20000;
constexpr int kExitTimeoutMs = 10000;
// The first frame and at least one more of the next second.
constexpr int kDrawingMs = 1500;
// Start-up's pages go a second in; this is long enough on a loaded machine.
constexpr int kReleasedTimeoutMs = 30000;
// Library code and fonts mapped from their files that a running clock keeps: start-up maps 25 MiB of them, a
// clock drawing its seconds maps back under 8 MiB.
constexpr qint64 kRunningFileKib = 12 * 1024;
// Allocation and the toolkit's caches vary a little from run to run; one
// frame image of the 1920 x 1080 screen is 8 MiB, a frame of 1 x 1080 at the
// screen's width 32767 rows, 250 MiB.
[[maybe_unused]] constexpr qint64 kSlackKib = 16 * 1024;

enum class Host { WindowId, Root, Preview };

} // namespace

Q_DECLARE_METATYPE(Host)

class TestWindowMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostWindowTakesNoMoreThanFullScreen_data();
    void hostWindowTakesNoMoreThanFullScreen();
    void runningClockGivesBackStartupPages_data();
    void runningClockGivesBackStartupPages();

private:
    std::unique_ptr<XDisplay> m_x;
    qint64 m_fullScreenKib = 0;
};

void TestWindowMemory::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");

    // What full screen takes on this screen, measured the same way.
    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(kSettings);
    QVERIFY(run.start({QStringLiteral("/s")}));
    QVERIFY2(m_x->waitForProgramWindows(run.pid(), 1, kStartTimeoutMs).size() == 1, qPrintable(run.report()));
    QTest::qWait(kDrawingMs);
    m_fullScreenKib = testsupport::peakMemoryKib(run.pid());
    QVERIFY(m_fullScreenKib > 0);
    qInfo("full screen peak memory (VmHWM): %lld MiB", m_fullScreenKib / 1024);
    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
}

void TestWindowMemory::cleanupTestCase()
{
    m_x.reset();
}

void TestWindowMemory::hostWindowTakesNoMoreThanFullScreen_data()
{
    QTest::addColumn<Host>("host");
    QTest::addColumn<QSize>("size");

    const QVector<QPair<const char*, Host>> hosts = {
        {"--window-id", Host::WindowId}, {"--root", Host::Root}, {"/p", Host::Preview}};
    for (const auto& host : hosts) {
        for (const QSize& size : {QSize(1, 1080), QSize(1920, 1), QSize(1, 1), QSize(4000, 4000)})
            QTest::addRow("%s in %dx%d", host.first, size.width(), size.height()) << host.second << size;
    }
}

void TestWindowMemory::hostWindowTakesNoMoreThanFullScreen()
{
    QFETCH(Host, host);
    QFETCH(QSize, size);

    const quint32 window = m_x->createWindow(QRect(QPoint(0, 0), size));
    QVERIFY(window != 0);
    VesperaRun run(kExecutable, m_x->name());
    run.writeSettings(kSettings);
    QStringList arguments;
    switch (host) {
    case Host::WindowId:
        arguments = QStringList{QStringLiteral("--window-id"), QString::number(window)};
        break;
    case Host::Root:
        run.setEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), QStringLiteral("0x%1").arg(window, 0, 16));
        arguments = QStringList{QStringLiteral("--root")};
        break;
    case Host::Preview:
        arguments = QStringList{QStringLiteral("/p"), QString::number(window)};
        break;
    }
    QVERIFY(run.start(arguments));
    const quint32 embedded = m_x->waitForEmbeddedWindow(window, run.pid(), kStartTimeoutMs);
    QVERIFY2(embedded != 0 && m_x->ping(embedded, kStartTimeoutMs), qPrintable(run.report()));
    QTest::qWait(kDrawingMs);
    const qint64 peak = testsupport::peakMemoryKib(run.pid());
    qInfo("peak memory (VmHWM): %lld MiB", peak / 1024);
#ifndef VESPERA_SANITIZED
    QVERIFY2(peak > 0 && peak <= m_fullScreenKib + kSlackKib,
             qPrintable(QStringLiteral("%1 KiB against %2 KiB full screen").arg(peak).arg(m_fullScreenKib)));
#endif

    run.sendSignal(SIGTERM);
    QVERIFY2(run.waitForExit(kExitTimeoutMs), qPrintable(run.report()));
    QVERIFY2(run.exitedCleanly(), qPrintable(run.report()));
    m_x->destroyWindow(window);
}

void TestWindowMemory::runningClockGivesBackStartupPages_data()
{
    QTest::addColumn<QString>("run");

    QTest::newRow("full screen") << "/s";
    QTest::newRow("preview") << "/p";
    QTest::newRow("in a host's window") << "--window-id";
}

void TestWindowMemory::runningClockGivesBackStartupPages()
{
    QFETCH(QString, run);

    VesperaRun clock(kExecutable, m_x->name());
    clock.writeSettings(kSettings);
    quint32 window = 0;
    QStringList arguments{run};
    if (run != QLatin1String("/s")) {
        window = m_x->createWindow(QRect(0, 0, 640, 480));
        QVERIFY(window != 0);
        arguments.append(QString::number(window));
    }
    QVERIFY(clock.start(arguments));
    const quint32 drawn = window != 0 ? m_x->waitForEmbeddedWindow(window, clock.pid(), kStartTimeoutMs)
                                      : m_x->waitForProgramWindows(clock.pid(), 1, kStartTimeoutMs).value(0);
    QVERIFY2(drawn != 0, qPrintable(clock.report()));
    QTRY_VERIFY2_WITH_TIMEOUT(testsupport::memoryKib(clock.pid(), "RssFile") <= kRunningFileKib,
                              qPrintable(QStringLiteral("%1 KiB of files resident")
                                             .arg(testsupport::memoryKib(clock.pid(), "RssFile"))),
                              kReleasedTimeoutMs);
    // What it needs again comes back from the files: the clock goes on.
    QTest::qWait(kDrawingMs);
    QVERIFY2(m_x->ping(drawn, kStartTimeoutMs), qPrintable(clock.report()));
    const qint64 running = testsupport::memoryKib(clock.pid(), "RssFile");
    qInfo("files resident: %lld KiB", running);
    QVERIFY(running <= kRunningFileKib);

    clock.sendSignal(SIGTERM);
    QVERIFY2(clock.waitForExit(kExitTimeoutMs), qPrintable(clock.report()));
    QVERIFY2(clock.exitedCleanly(), qPrintable(clock.report()));
    if (window != 0)
        m_x->destroyWindow(window);
}

VESPERA_TEST_MAIN_X11(TestWindowMemory)
#include "tst_windowmemory.moc"
