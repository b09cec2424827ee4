/*
 * Starts a private Xorg on the dummy driver and runs xrandr against it. The constructor checks for
 * the programs, writes a configuration into a temporary directory, launches the server and waits
 * for the display number on its standard output. Each failure leaves a message and an empty
 * display name, and that name is what isRunning and xrandr go by. The destructor stops the server
 * before the members are destroyed, so the directory with its configuration and log outlives the
 * process.
 */
#include "support/xorgserver.h"

#include "support/processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kToolTimeoutMs = 10000;

// Room for outputs up to 4K side by side; no input devices, so that the
// server never takes the machine's own keyboard or mouse.
const QByteArray kConfig = QByteArrayLiteral("Section \"ServerFlags\"\n"
                                             "  Option \"AutoAddDevices\" \"false\"\n"
                                             "  Option \"AutoEnableDevices\" \"false\"\n"
                                             "EndSection\n"
                                             "Section \"Device\"\n"
                                             "  Identifier \"dummy\"\n"
                                             "  Driver \"dummy\"\n"
                                             "  VideoRam 256000\n"
                                             "EndSection\n"
                                             "Section \"Monitor\"\n"
                                             "  Identifier \"monitor\"\n"
                                             "  HorizSync 5.0-1000.0\n"
                                             "  VertRefresh 5.0-200.0\n"
                                             "EndSection\n"
                                             "Section \"Screen\"\n"
                                             "  Identifier \"screen\"\n"
                                             "  Device \"dummy\"\n"
                                             "  Monitor \"monitor\"\n"
                                             "  DefaultDepth 24\n"
                                             "  SubSection \"Display\"\n"
                                             "    Depth 24\n"
                                             "    Virtual 7680 4320\n"
                                             "  EndSubSection\n"
                                             "EndSection\n");

const char* const kDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

} // namespace

XorgServer::XorgServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/vespera-xorg-XXXXXX"))
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty() || !QFile::exists(QLatin1String(kDriver))
        || QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()) {
        m_failure = QStringLiteral("Xorg, its dummy driver or xrandr is not installed (./test.sh installs them)");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("xorg.conf"));
    QFile file(config);
    // The directory is tested first because the file lies in it. Comparing the written size
    // catches errors, reported as -1, and short writes alike.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(kConfig) != kConfig.size()) {
        m_failure = QStringLiteral("cannot write ") + config;
        return;
    }
    // Closing flushes the buffer, so the server finds the whole configuration.
    file.close();
    // The directory stays empty; passed as -configdir, it stands in for the machine's own
    // configuration snippets.
    QDir(m_dir.path()).mkdir(QStringLiteral("conf.d"));
    // -displayfd picks a free display number and reports it; -noreset keeps
    // the server from resetting whenever its last client leaves.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Descriptor 1 is standard output, so the number arrives there. The channels are kept separate
    // so that messages on standard error cannot mix with it.
    const QStringList options = {"-config",   config,         "-configdir", m_dir.filePath(QStringLiteral("conf.d")),
                                 "-logfile",  m_dir.filePath(QStringLiteral("Xorg.log")),
                                 "-displayfd", "1",           "-noreset",   "-nolisten", "tcp",
                                 "-sharevts", "-novtswitch",  "-dpi",       "96"};
    m_process.start(QStringLiteral("Xorg"), options);
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    if (m_process.waitForStarted(kStartTimeoutMs)) {
        // Reads until the newline because the number may come in pieces: "1" could be the start of
        // "12". The short waits let the loop notice a server that has exited or a limit that has
        // passed.
        while (!number.contains('\n') && timer.elapsed() < kStartTimeoutMs && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            number += m_process.readAllStandardOutput();
        }
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        QFile log(m_dir.filePath(QStringLiteral("Xorg.log")));
        log.open(QIODevice::ReadOnly);
        // The display name stays empty on this path. The message joins standard error with the
        // last 2000 bytes of the log, or with nothing if the log cannot be opened.
        m_failure = QStringLiteral("Xorg did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError())
            + QString::fromLocal8Bit(log.readAll().right(2000));
        return;
    }
    // Output "99" with its newline becomes ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
}

XorgServer::~XorgServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The server gets five seconds to end by itself before it is killed. The wait after that
        // lets the process be collected in either case.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool XorgServer::xrandr(const QStringList& arguments)
{
    if (!isRunning())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Overrides the DISPLAY of the test's own session, so outputs are changed on the private
    // server and not on the user's screen.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    return runTool(QStringLiteral("xrandr"), arguments, environment, nullptr, kToolTimeoutMs);
}

} // namespace testsupport
