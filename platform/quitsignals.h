#pragma once

namespace platform {

/// Catches a request from outside to stop the process (SIGTERM, SIGINT or SIGHUP; Ctrl+C on Windows) and keeps it
/// for the event loop; call first thing in main, before any toolkit object exists, so that no moment of start-up
/// leaves the default action (ending the process at once) in place.
void installQuitSignalHandlers();

/// Makes a write to a connection whose other end is gone fail with an error rather than end the process: when
/// the X server ends, the toolkit then sees its connection broken and the run ends normally; call first thing in
/// main.
void ignoreBrokenConnections();

/// Makes a caught request, whether it came before this call or comes later, end the event loop through
/// QCoreApplication::quit(), so that the run tears down normally; call once the application object exists.
void quitOnTerminationSignals();

/// Ends the event loop through QCoreApplication::quit(): at once when it runs, else as soon as it does; may be called from any thread.
void requestQuit();

} // namespace platform
