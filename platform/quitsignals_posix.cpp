#include "platform/quitsignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do async-signal-safe work: it writes one byte, and
// the event loop reads it and quits on the GUI thread. A byte written before
// the application object exists waits in the socket until the loop runs.
int g_signalSocket[2] = {-1, -1};

void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
    errno = savedErrno;
}

void drainAndQuit()
{
    char buffer[64];
    while (::read(g_signalSocket[1], buffer, sizeof buffer) > 0) {
    }
    requestQuit();
}

bool prepare(int descriptor)
{
    // Non-blocking, so that neither the handler nor the drain can hang; not
    // inherited by programs the run might start.
    return ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) == 0
        && ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

bool openSignalSocket()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) != 0) {
        g_signalSocket[0] = g_signalSocket[1] = -1;
        return false;
    }
    if (!prepare(g_signalSocket[0]) || !prepare(g_signalSocket[1])) {
        ::close(g_signalSocket[0]);
        ::close(g_signalSocket[1]);
        g_signalSocket[0] = g_signalSocket[1] = -1;
        return false;
    }
    return true;
}

} // namespace

void installQuitSignalHandlers()
{
    if (g_signalSocket[0] != -1)
        return;
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int signal : kQuitSignals)
        sigaddset(&quitSignals, signal);
    if (openSignalSocket()) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kQuitSignals)
            ::sigaction(signal, &action, nullptr);
    }
    // The launcher starts this program with the signals blocked, so that none
    // ends it while the dynamic loader runs; one that came meanwhile is
    // delivered now, to the handler or, without one, with its default action.
    ::sigprocmask(SIG_UNBLOCK, &quitSignals, nullptr);
}

void ignoreBrokenConnections()
{
    // A frame sent just after the X server ended would otherwise raise SIGPIPE, whose default action ends the
    // process before the toolkit reads that the connection broke.
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void quitOnTerminationSignals()
{
    static QPointer<QSocketNotifier> notifier;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || notifier)
        return;
    installQuitSignalHandlers();
    if (g_signalSocket[1] == -1)
        return;
    notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, app);
    notifier->setObjectName(QStringLiteral("quitSignalNotifier"));
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &drainAndQuit);
}

} // namespace platform
