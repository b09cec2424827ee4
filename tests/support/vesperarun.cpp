#include "support/vesperarun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>
#include <signal.h>
#include <unistd.h>

namespace testsupport {

// The folders are made here because writeSettings opens a file in .config and does not create the
// folder itself.
VesperaRun::VesperaRun(const QString& executable, const QString& display)
    : m_home(QDir::tempPath() + QStringLiteral("/vespera-run-XXXXXX"))
    , m_display(display)
    , m_executable(executable)
{
    QDir home(m_home.path());
    home.mkpath(QStringLiteral(".config"));
    home.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

VesperaRun::~VesperaRun()
{
    // The program is killed and waited for, up to 3 s, before the members go; m_home is declared
    // before m_process and so is removed after it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString VesperaRun::settingsPath() const
{
    return m_home.path() + QStringLiteral("/.config/vespera.conf");
}

void VesperaRun::writeSettings(const QByteArray& contents)
{
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

QByteArray VesperaRun::settingsContents() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Only stores the ids. The home changes hands in start, so files written between the two calls are
// included.
void VesperaRun::runAs(uid_t uid, gid_t gid)
{
    m_process.uid = uid;
    m_process.gid = gid;
}

bool VesperaRun::start(const QStringList& arguments)
{
    if (m_process.uid != 0) {
        // What the test put in the home belongs to the user now; a mount point's own root included.
        QStringList paths{m_home.path()};
        QDirIterator entries(m_home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            paths.append(entries.next());
        for (const QString& path : paths) {
            if (::lchown(QFile::encodeName(path).constData(), m_process.uid, m_process.gid) != 0)
                return false;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
    if (m_display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY"));
    else
        environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    environment.remove(QStringLiteral("VESPERA_TEST_DISPLAY"));
    environment.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    // The program chooses its GL integration itself unless a run asks for one.
    environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    environment.insert(m_overrides);
    for (const QString& name : m_unset)
        environment.remove(name);
    m_process.setProcessEnvironment(environment);
    m_process.start(m_executable, arguments);
    return m_process.waitForStarted(5000);
}

void VesperaRun::setEnvironment(const QString& name, const QString& value)
{
    // Null and empty differ: an empty, non-null value sets the variable to an empty string.
    if (value.isNull()) {
        unsetEnvironment(name);
        return;
    }
    // The last call for a name wins. removeAll is needed because unsetEnvironment may have listed
    // the name several times.
    m_unset.removeAll(name);
    m_overrides.insert(name, value);
}

void VesperaRun::unsetEnvironment(const QString& name)
{
    m_overrides.remove(name);
    m_unset.append(name);
}

bool VesperaRun::runToEnd(const QStringList& arguments, int timeoutMs)
{
    // The time limit counts from the successful start, which may itself take up to 5 s more.
    return start(arguments) && waitForExit(timeoutMs);
}

bool VesperaRun::exitedNormally() const
{
    // A QProcess that never started also reports not running and a normal exit, so the result of
    // start has to be checked first.
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit;
}

bool VesperaRun::waitForExit(int timeoutMs)
{
    // waitForFinished returns false for a process that has already ended, which would look like a
    // timeout.
    if (m_process.state() == QProcess::NotRunning)
        return true;
    return m_process.waitForFinished(timeoutMs);
}

bool VesperaRun::exitedCleanly() const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0;
}

QString VesperaRun::errorOutput()
{
    // Reading empties the QProcess buffer, so the bytes are kept for later calls. Decoding the
    // whole buffer each time keeps a character whole when its bytes arrived in two reads.
    m_errorOutput += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_errorOutput);
}

QString VesperaRun::standardOutput()
{
    m_standardOutput += m_process.readAllStandardOutput();
    return QString::fromLocal8Bit(m_standardOutput);
}

QString VesperaRun::report()
{
    const QString state = m_process.state() != QProcess::NotRunning
        ? QStringLiteral("still running")
        : QStringLiteral("exit code %1, %2")
              .arg(m_process.exitCode())
              .arg(m_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("normal exit")
                                                                  : QStringLiteral("crashed or killed"));
    // The four strings go in with one arg call, so a %1 inside the arguments or the error output
    // is not taken for a placeholder.
    return QStringLiteral("%1 %2: %3; error output: %4")
        .arg(m_executable, m_process.arguments().join(QLatin1Char(' ')), state, errorOutput());
}

void VesperaRun::sendSignal(int signal)
{
    // Without a process the id is 0, and kill would then signal the test's own process group.
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), signal);
}

} // namespace testsupport
