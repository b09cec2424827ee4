#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

std::unique_ptr<QTemporaryDir>& privateDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// The server is a plain child process, so that it can be ended at exit,
// after the application object (which a QProcess would need) has gone.
pid_t& xServer()
{
    static pid_t server = 0;
    return server;
}

// Runs through atexit. The static in privateDir is first reached before the handler is registered,
// so this runs before that static is destroyed.
void stopAll()
{
    // 0 means no server; kill with pid 0 would signal the test's whole process group.
    if (pid_t& server = xServer()) {
        kill(server, SIGTERM);
        // Waits for the server to be gone before the directory is removed below.
        waitpid(server, nullptr, 0);
        server = 0;
    }
    privateDir().reset();
}

} // namespace

void isolateEnvironment()
{
    auto& dir = privateDir();
    // Later calls keep the same directory and register the exit handler only once, but set the
    // variables again.
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vespera-test-XXXXXX"));
        std::atexit(stopAll);
    }
    const QString home = dir->path();
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("SESSION_MANAGER");
    // startXServer sets this variable, so a later call here leaves its DISPLAY and xcb choice
    // alone.
    if (qEnvironmentVariableIsEmpty("VESPERA_TEST_DISPLAY")) {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int scaledMs(int ms)
{
    const int scale = qEnvironmentVariableIntValue("VESPERA_TEST_TIME_SCALE");
    // An unset or non-numeric variable reads as 0 and leaves the time unchanged; a scale of 3
    // turns 200 into 600.
    return scale > 1 ? ms * scale : ms;
}

QString homeDirectory()
{
    return privateDir() ? privateDir()->path() : QString();
}

QString configDirectory()
{
    return homeDirectory() + QStringLiteral("/.config");
}

QString startXServer(const QString& screen)
{
    isolateEnvironment();
    if (xServer())
        return QString::fromLocal8Bit(qgetenv("DISPLAY"));
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("no pipe for Xvfb");
    // -displayfd picks a free display number and writes it to the pipe.
    const QByteArray fd = QByteArray::number(fds[1]);
    const QByteArray size = screen.toLatin1();
    const char* argv[] = {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", size.constData(), "-dpi", "96",
                          "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed)
        qFatal("Xvfb could not be started");
    xServer() = pid;
    QByteArray number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    number = number.trimmed();
    if (number.isEmpty())
        qFatal("Xvfb reported no display");
    const QByteArray display = ':' + number;
    qputenv("DISPLAY", display);
    qputenv("VESPERA_TEST_DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // As in the program: the windows a test makes draw without OpenGL, so the toolkit loads no GL driver.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    return QString::fromLatin1(display);
}

QString settingsStorePath()
{
    return configDirectory() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".conf");
}

bool writeSettingsStore(const QByteArray& text)
{
    QFile file(settingsStorePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace testsupport
