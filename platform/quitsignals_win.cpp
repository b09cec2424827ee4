#include "platform/quitsignals.h"

#include <windows.h>

namespace platform {

namespace {

// Runs on a thread of its own that the system starts; requestQuit queues
// the quit to the GUI thread.
BOOL WINAPI onConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    requestQuit();
    return TRUE;
}

} // namespace

void quitOnTerminationSignals()
{
    // A screen saver has no console as a rule; when started from one, Ctrl+C
    // ends the run like any other request to stop.
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

} // namespace platform
