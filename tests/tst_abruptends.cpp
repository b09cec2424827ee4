// The real program ended from outside at awkward moments: a quit signal while
// it is still starting, and the display connection lost under a run.
#include "clock/facetable.h"
#include "support/nestedxserver.h"
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/xdisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <csignal>
#include <initializer_list>
#include <memory>

using testsupport::NestedXServer;
using testsupport::VesperaRun;
using testsupport::XDisplay;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Generous: only a hang fails these.
constexpr int kExitTimeoutMs = 10000;
const QByteArray kStoredSettings = QByteArrayLiteral("Mode=7\nColorText=#010203\n");

enum RunKind { FullScreenRun, PreviewRun, SettingsRun };
// When the signal goes out: as soon as the program runs its own first
// instructions, or a fixed time after the process was started.
constexpr int kAtFirstInstruction = -1;

// Returns whether the signal is in one of the process's named signal masks
// of /proc/PID/status ("SigBlk:", "SigCgt:", "SigIgn:").
bool inSignalMasks(qint64 pid, int signal, std::initializer_list<const char*> masks)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        for (const char* name : masks) {
            if (!line.startsWith(name))
                continue;
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            if (mask & (quint64(1) << (signal - 1)))
                return true;
        }
    }
    return false;
}

// Returns whether the process blocks or catches the signal: from then on it
// has taken charge of it, which is the earliest any program can.
bool claimsSignal(qint64 pid, int signal)
{
    return inSignalMasks(pid, signal, {"SigBlk:", "SigCgt:"});
}

// Returns the CPU time the process has had, in nanoseconds, or -1.
qint64 cpuTimeNs(qint64 pid)
{
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return -1;
    return schedstat.readAll().split(' ').first().toLongLong();
}

// A process that has had this much CPU time since its exec has run well past
// its first instructions: what is left of the exec costs a fraction of it.
constexpr qint64 kRanNs = 5000000;

QStringList argumentsFor(int run, quint32 host)
{
    switch (run) {
    case FullScreenRun: return {QStringLiteral("/s")};
    case PreviewRun: return {QStringLiteral("/p"), QString::number(host)};
    default: return {};
    }
}

} // namespace

class TestAbruptEnds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signalDuringStartUp_data();
    void signalDuringStartUp();
    void displayLost_data();
    void displayLost();

private:
    std::unique_ptr<XDisplay> m_x;
};

void TestAbruptEnds::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
}

void TestAbruptEnds::cleanupTestCase()
{
    m_x.reset();
}

void TestAbruptEnds::signalDuringStartUp_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("afterMs");
    QTest::newRow("full screen, SIGTERM at the first instruction") << int(FullScreenRun) << int(SIGTERM)
                                                                   << kAtFirstInstruction;
    QTest::newRow("full screen, SIGTERM after 20 ms") << int(FullScreenRun) << int(SIGTERM) << 20;
    QTest::newRow("full screen, SIGINT at the first instruction") << int(FullScreenRun) << int(SIGINT)
                                                                  << kAtFirstInstruction;
    QTest::newRow("settings, SIGTERM at the first instruction") << int(SettingsRun) << int(SIGTERM)
                                                                << kAtFirstInstruction;
    QTest::newRow("settings, SIGTERM after 20 ms") << int(SettingsRun) << int(SIGTERM) << 20;
    QTest::newRow("settings, SIGHUP at the first instruction") << int(SettingsRun) << int(SIGHUP)
                                                               << kAtFirstInstruction;
    QTest::newRow("preview, SIGTERM after 20 ms") << int(PreviewRun) << int(SIGTERM) << 20;
}

void TestAbruptEnds::signalDuringStartUp()
{
    QFETCH(int, run);
    QFETCH(int, signal);
    QFETCH(int, afterMs);

    const quint32 host = run == PreviewRun ? m_x->createWindow(QRect(10, 10, 200, 150)) : 0;
    VesperaRun program(kExecutable, m_x->name());
    program.writeSettings(kStoredSettings);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QVERIFY(program.start(argumentsFor(run, host)));
    // What the started process ran before exec, a copy of this one, does not count.
    const qint64 startCpuNs = cpuTimeNs(program.pid());
    if (afterMs == kAtFirstInstruction) {
        while (!claimsSignal(program.pid(), signal) && program.isRunning() && sinceStart.elapsed() < kExitTimeoutMs) {
        }
    } else {
        QThread::usleep(qMax<qint64>(0, afterMs * 1000 - sinceStart.nsecsElapsed() / 1000));
        // On a busy machine the process may not have run at all yet, and no
        // program can answer a signal before its first instruction: unless
        // it has taken charge of the signal, the moment counts from when it
        // has had CPU time enough to have done so.
        while (!claimsSignal(program.pid(), signal) && cpuTimeNs(program.pid()) - startCpuNs < kRanNs
               && program.isRunning() && sinceStart.elapsed() < kExitTimeoutMs)
            QThread::usleep(200);
    }
    const QString moment = QStringLiteral(" (sent after %1 ms, %2 ms of the program's CPU time, %3)")
                               .arg(sinceStart.elapsed())
                               .arg((cpuTimeNs(program.pid()) - startCpuNs) / 1000000.0, 0, 'f', 1)
                               .arg(claimsSignal(program.pid(), signal) ? "claimed" : "not claimed");
    program.sendSignal(signal);

    QVERIFY2(program.waitForExit(kExitTimeoutMs), qPrintable(program.report() + moment));
    QVERIFY2(program.exitedCleanly(), qPrintable(program.report() + moment));
    if (run == SettingsRun) {
        // What was loaded is saved, all keys of it.
        QSettings store(program.settingsPath(), QSettings::IniFormat);
        QCOMPARE(store.value("Mode").toInt(), 7);
        QCOMPARE(store.value("ColorText").toString(), QStringLiteral("#010203"));
        QVERIFY(store.contains("TimeFormat"));
    } else {
        QCOMPARE(program.settingsContents(), kStoredSettings);
    }
    if (host)
        m_x->destroyWindow(host);
}

void TestAbruptEnds::displayLost_data()
{
    QTest::addColumn<int>("run");
    QTest::newRow("settings run after a change") << int(SettingsRun);
    QTest::newRow("full screen") << int(FullScreenRun);
    QTest::newRow("preview") << int(PreviewRun);
}

void TestAbruptEnds::displayLost()
{
    QFETCH(int, run);

    // A display of the run's own, which the test can take away.
    NestedXServer server({QStringLiteral("-screen"), QStringLiteral("640x480")});
    QVERIFY2(server.isRunning(), qPrintable(server.output()));
    // The test's own connection goes before the server does: losing it would end the test.
    auto x = std::make_unique<XDisplay>(server.display());
    QVERIFY(x->isOpen());
    const quint32 host = run == PreviewRun ? x->createWindow(QRect(10, 10, 200, 150)) : 0;

    VesperaRun program(kExecutable, server.display());
    program.writeSettings(QByteArrayLiteral("Mode=4\n"));
    QVERIFY(program.start(argumentsFor(run, host)));
    quint32 window = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QVector<quint32> windows = host ? x->children(host) : x->programWindows(program.pid());
                     window = windows.isEmpty() ? 0 : windows.last();
                     return window != 0 && x->isViewable(window);
                 },
                 kExitTimeoutMs),
             qPrintable(program.report()));
    QVERIFY(x->ping(window));
    // A frame sent just as the server ends must fail, not end the program with SIGPIPE before the toolkit
    // reads that the connection broke.
    QVERIFY(inSignalMasks(program.pid(), SIGPIPE, {"SigIgn:"}));

    if (run == SettingsRun) {
        // The face selector is the sixth stop of the dialog's focus chain;
        // End picks the last face of the table.
        QVERIFY(x->xdotool({"windowfocus", "--sync", QString::number(window)}));
        for (int i = 0; i < 6; ++i)
            QVERIFY(x->xdotool({"key", "Tab"}));
        QVERIFY(x->xdotool({"key", "End"}));
        QVERIFY(x->ping(window));
        QCOMPARE(program.settingsContents(), QByteArrayLiteral("Mode=4\n"));
    }

    x.reset();
    server.kill();
    QVERIFY2(program.waitForExit(kExitTimeoutMs), qPrintable(program.report()));
    // Whatever the exit code, no signal ended the program, so it left no core.
    QVERIFY2(program.exitedNormally(), qPrintable(program.report()));
    if (run == SettingsRun) {
        QSettings store(program.settingsPath(), QSettings::IniFormat);
        QVERIFY2(store.value("Mode").toInt() == facetable::faces().last().mode, qPrintable(QString::fromLatin1(program.settingsContents())
                                                               + QStringLiteral("(did the dialog's focus order change?)")));
        QVERIFY(store.contains("TimeFormat"));
    } else {
        QCOMPARE(program.settingsContents(), QByteArrayLiteral("Mode=4\n"));
    }
}

VESPERA_TEST_MAIN_X11(TestAbruptEnds)
#include "tst_abruptends.moc"
