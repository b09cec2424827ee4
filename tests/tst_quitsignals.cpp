#include "platform/quitsignals.h"
#include "support/testmain.h"

#include <QTimer>

#include <csignal>

namespace {
// A loop that has not quit by then has lost the request.
constexpr int kLoopTimeoutMs = 3000;
constexpr int kTimedOut = 1;

// Runs the application's event loop; returns its exit code, kTimedOut when
// nothing ended it.
int runLoop()
{
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(kTimedOut); });
    timeout.start(kLoopTimeoutMs);
    return QCoreApplication::exec();
}
} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quitRequestedBeforeTheLoopRuns();
    void signalsEndTheLoop_data();
    void signalsEndTheLoop();
};

void TestQuitSignals::initTestCase()
{
    platform::quitOnTerminationSignals();
}

void TestQuitSignals::quitRequestedBeforeTheLoopRuns()
{
    // A plain quit() here would do nothing, and the loop would run on.
    platform::requestQuit();
    QCOMPARE(runLoop(), 0);
}

void TestQuitSignals::signalsEndTheLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("readDuringStartUp");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM read while start-up processes events") << int(SIGTERM) << true;
}

void TestQuitSignals::signalsEndTheLoop()
{
    QFETCH(int, signal);
    QFETCH(bool, readDuringStartUp);

    // The process survives the signal: it only asks the loop to quit.
    std::raise(signal);
    if (readDuringStartUp)
        QCoreApplication::processEvents();
    QCOMPARE(runLoop(), 0);
}

VESPERA_TEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
