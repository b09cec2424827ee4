#include "platform/quitsignals.h"

#include <atomic>

#include <windows.h>

namespace platform {

namespace {

// Set by a request that may come before the application object exists.
std::atomic<bool> g_quitRequested{false};

// Runs on a thread of its own that the system starts; requestQuit queues
// the quit to the GUI thread.
BOOL WINAPI onConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    g_quitRequested = true;
    requestQuit();
    return TRUE;
}

} // namespace

void ignoreBrokenConnections()
{
    // A write to a closed connection raises no signal here: it fails with an error.
}

void installQuitSignalHandlers()
{
    // A screen saver has no console as a rule; when started from one, Ctrl+C
    // ends the run like any other request to stop.
    static bool installed = false;
    if (!installed)
        installed = SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}

void quitOnTerminationSignals()
{
    installQuitSignalHandlers();
    // A request that came before the application object existed found no
    // loop to end; it is passed on now.
    if (g_quitRequested)
        requestQuit();
}

} // namespace platform
