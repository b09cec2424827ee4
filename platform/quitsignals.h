#pragma once

namespace platform {

/// Makes a request from outside to stop the process (SIGTERM, SIGINT or SIGHUP; Ctrl+C on Windows) end the event loop through QCoreApplication::quit(), so that the run tears down normally; call once the application object exists.
void quitOnTerminationSignals();

/// Ends the event loop through QCoreApplication::quit(): at once when it runs, else as soon as it does; may be called from any thread.
void requestQuit();

} // namespace platform
