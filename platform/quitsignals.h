#pragma once

namespace platform {

/// Makes a request from outside to stop the process (SIGTERM, SIGINT or SIGHUP; Ctrl+C on Windows) end the event loop through QCoreApplication::quit(), so that the run tears down normally; call once the application object exists.
void quitOnTerminationSignals();

} // namespace platform
