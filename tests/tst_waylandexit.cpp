// Many key-ended full-screen runs in a row in a Wayland session, on a private
// headless sway with two outputs: not one may be left frozen on its way out.
#include "support/testmain.h"
#include "support/vesperarun.h"
#include "support/waylandcompositor.h"

#include <QDir>
#include <QElapsedTimer>

#include <memory>

using testsupport::VesperaRun;
using testsupport::WaylandCompositor;

namespace {

const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
// Enough to catch a fault that strikes one run in twenty with a 95% chance.
constexpr int kRuns = 60;
// Generous: only a hang takes this long.
constexpr int kHangTimeoutMs = 10000;

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// Each thread of a frozen process with what it waits on in the kernel, for
// the failure message.
QString threadStates(qint64 pid)
{
    QStringList states;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        states << QStringLiteral("%1 %2 (%3)")
                      .arg(thread, readText(tasks + QLatin1Char('/') + thread + QStringLiteral("/comm")),
                           readText(tasks + QLatin1Char('/') + thread + QStringLiteral("/wchan")));
    }
    return states.join(QStringLiteral(", "));
}

} // namespace

class TestWaylandExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyEndedRunsAllEnd();

private:
    std::unique_ptr<WaylandCompositor> m_compositor;
};

void TestWaylandExit::initTestCase()
{
    m_compositor = std::make_unique<WaylandCompositor>();
    if (!m_compositor->isRunning())
        QSKIP(qPrintable(QStringLiteral("no headless sway: ") + m_compositor->failure()));
}

void TestWaylandExit::cleanupTestCase()
{
    m_compositor.reset();
}

void TestWaylandExit::keyEndedRunsAllEnd()
{
    QStringList frozen;
    qint64 slowestExitMs = 0;
    for (int run = 1; run <= kRuns; ++run) {
        VesperaRun program(kExecutable, QString());
        testsupport::enterWaylandSession(program, *m_compositor);
        QVERIFY(program.start({QStringLiteral("/s")}));
        QVERIFY2(m_compositor->waitForViews(program.pid(), 2).size() == 2,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(program.report())));

        QVERIFY(m_compositor->typeKey(QStringLiteral("space")));
        QElapsedTimer timer;
        timer.start();
        if (!program.waitForExit(kHangTimeoutMs)) {
            // The run's destructor kills it; the next run starts afresh.
            frozen << QStringLiteral("run %1 still running after %2 ms: %3")
                          .arg(run)
                          .arg(kHangTimeoutMs)
                          .arg(threadStates(program.pid()));
            continue;
        }
        slowestExitMs = qMax(slowestExitMs, timer.elapsed());
        QVERIFY2(program.exitedCleanly(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(program.report())));
    }
    qInfo("%d key-ended runs, %d frozen; the slowest ended %lld ms after its key", kRuns, int(frozen.size()),
          slowestExitMs);
    QVERIFY2(frozen.isEmpty(), qPrintable(frozen.join(QLatin1Char('\n'))));
}

VESPERA_TEST_MAIN(TestWaylandExit)
#include "tst_waylandexit.moc"
