#include "support/testenvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

std::unique_ptr<QTemporaryDir>& privateDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

std::unique_ptr<QProcess>& xServer()
{
    static std::unique_ptr<QProcess> server;
    return server;
}

void stopAll()
{
    if (auto& server = xServer()) {
        server->terminate();
        server->waitForFinished(3000);
        server.reset();
    }
    privateDir().reset();
}

} // namespace

void isolateEnvironment()
{
    auto& dir = privateDir();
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
    if (qEnvironmentVariableIsEmpty("VESPERA_TEST_DISPLAY")) {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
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
    auto& server = xServer();
    if (server)
        return QString::fromLocal8Bit(qgetenv("DISPLAY"));
    server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd picks a free display number and reports it on stdout.
    server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                           QStringLiteral("-dpi"), QStringLiteral("96"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server->waitForStarted(5000))
        qFatal("Xvfb could not be started");
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < 10000) {
        server->waitForReadyRead(100);
        number += server->readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty())
        qFatal("Xvfb reported no display");
    const QByteArray display = ':' + number;
    qputenv("DISPLAY", display);
    qputenv("VESPERA_TEST_DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return QString::fromLatin1(display);
}

} // namespace testsupport
