// xsecurelock runs the built program as its saver (XSECURELOCK_SAVER), one
// process in its saver window, and starts it again when it ends.
#include "support/clockpixels.h"
#include "support/processes.h"
#include "support/testmain.h"
#include "support/xdisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using testsupport::ClockPixels;
using testsupport::kPinnedBackground;
using testsupport::kPinnedSettings;
using testsupport::kPinnedText;
using testsupport::XDisplay;

namespace {

// The same string goes into XSECURELOCK_SAVER, finds the saver among the locker's processes and
// must come back as its argument zero. A saver started through another path would fail the
// argument check.
const QString kExecutable = QStringLiteral(VESPERA_EXECUTABLE);
constexpr int kStartTimeoutMs = 15000;
constexpr int kPromptExitMs = 1000;

} // namespace

class TestXSecureLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saverShowsClockAndEndsOnSigterm();

private:
    QString lockerLog();

    // Members are destroyed in reverse order: the locker's process object goes before the home
    // directory its children use, and the X connection goes last.
    std::unique_ptr<XDisplay> m_x;
    QTemporaryDir m_home;
    // A member, not a local of the test: a failed QVERIFY returns from the test at once, and
    // cleanupTestCase can then still end the locker.
    QProcess m_locker;
    // Everything the locker has printed so far. Reading a QProcess empties its buffer, so without
    // this copy a later check would miss earlier lines.
    QByteArray m_log;
};

void TestXSecureLock::initTestCase()
{
    m_x = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    QVERIFY2(m_x->isOpen(), "no connection to the private X server");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xsecurelock")).isEmpty(),
             "xsecurelock is not installed (Debian package xsecurelock; ./test.sh installs it)");
    QVERIFY(m_home.isValid());
    // Opening a file for writing creates no folders, so .config has to exist before the settings
    // file is written.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral(".config")));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("runtime")));
    // The XDG rules want the runtime directory open to its owner alone.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(m_home.filePath(QStringLiteral(".config/vespera.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The bytes may stay buffered until the file object closes at the end of this function, which
    // is before the locker starts.
    settings.write(kPinnedSettings);
}

void TestXSecureLock::cleanupTestCase()
{
    // Also reached when initTestCase failed and the locker was never started; then there is
    // nothing to end.
    if (m_locker.state() != QProcess::NotRunning) {
        // SIGTERM ends the locker, which ends its savers first.
        m_locker.terminate();
        if (!m_locker.waitForFinished(5000)) {
            m_locker.kill();
            m_locker.waitForFinished(3000);
        }
    }
    m_x.reset();
}

QString TestXSecureLock::lockerLog()
{
    m_log += m_locker.readAll();
    return QString::fromLocal8Bit(m_log);
}

void TestXSecureLock::saverShowsClockAndEndsOnSigterm()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XSECURELOCK_SAVER"), kExecutable);
    environment.insert(QStringLiteral("XSECURELOCK_NO_COMPOSITE"), QStringLiteral("1"));
    // Set for the test process, QT_QPA_PLATFORM would pass through the locker to the saver and
    // force a Qt platform plugin on it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("VESPERA_TEST_DISPLAY"));
    m_locker.setProcessEnvironment(environment);
    m_locker.setProcessChannelMode(QProcess::MergedChannels);
    m_locker.start(QStringLiteral("xsecurelock"), QStringList());
    QVERIFY2(m_locker.waitForStarted(kStartTimeoutMs), qPrintable(m_locker.errorString()));

    // The saver: the built program with the single argument -root, its
    // window named in decimal.
    const qint64 saver = testsupport::waitForProcessOf(kExecutable, m_locker.processId(), kStartTimeoutMs);
    QVERIFY2(saver, qPrintable(lockerLog()));
    QCOMPARE(testsupport::processArguments(saver), (QStringList{kExecutable, QStringLiteral("-root")}));
    const QString window = testsupport::processEnvironmentValue(saver, QStringLiteral("XSCREENSAVER_WINDOW"));
    bool decimal = false;
    // Base 10 is given explicitly: a hexadecimal name such as 0x1e00003 fails here, where base 0
    // would accept it.
    const quint32 saverWindow = window.toUInt(&decimal, 10);
    QVERIFY2(decimal, qPrintable(window));

    // The clock fills the saver window, and so the screen.
    ClockPixels pixels(QImage(), kPinnedBackground, kPinnedText);
    // The first grabs may come before the saver has painted, so it polls. The last result stays in
    // pixels for the failure message.
    const bool shows = QTest::qWaitFor(
        [&] {
            pixels = ClockPixels(m_x->grab(m_x->rootWindow()), kPinnedBackground, kPinnedText);
            return pixels.showsClock();
        },
        kStartTimeoutMs);
    QVERIFY2(shows, qPrintable(pixels.describe() + QLatin1Char('\n') + lockerLog()));
    bool embedded = false;
    // The grab alone would also pass for a separate window lying over the screen. Here a direct
    // child of the saver window must belong to the saver's process.
    for (const quint32 child : m_x->children(saverWindow))
        embedded = embedded || m_x->windowPid(child) == saver;
    QVERIFY2(embedded, "the clock is not in the saver window");
    qInfo("xsecurelock's saver window %s shows the clock: %s", qPrintable(window), qPrintable(pixels.describe()));

    // SIGTERM ends the saver promptly. The locker reports a saver that
    // fails or dies by a signal; it reports nothing here, so the code was 0.
    QElapsedTimer timer;
    // Two limits apply: the wait gives up after 3000 ms, the check after it allows 1000 ms. An end
    // after 1800 ms passes the first and fails the second, with the measured time in the message.
    timer.start();
    ::kill(pid_t(saver), SIGTERM);
    QVERIFY2(QTest::qWaitFor([&] { return !testsupport::processAlive(saver); }, 3000), qPrintable(lockerLog()));
    QVERIFY2(timer.elapsed() < kPromptExitMs, qPrintable(QString::number(timer.elapsed())));
    qInfo("the saver ended %lld ms after SIGTERM", timer.elapsed());

    // The locker starts its saver again, which tells that it has seen the end.
    const qint64 next = testsupport::waitForProcessOf(kExecutable, m_locker.processId(), kStartTimeoutMs);
    // The new process id must differ, or the saver just ended could be taken for its successor.
    QVERIFY2(next && next != saver, qPrintable(lockerLog()));
    const QString log = lockerLog();
    QVERIFY2(!log.contains(QLatin1String("child failed with status")), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("killed by signal")), qPrintable(log));

    QFile settings(m_home.filePath(QStringLiteral(".config/vespera.conf")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Two saver starts later the settings must be the same byte for byte.
    QCOMPARE(settings.readAll(), kPinnedSettings);
}

VESPERA_TEST_MAIN_X11(TestXSecureLock)
#include "tst_xsecurelock.moc"
