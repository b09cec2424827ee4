#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

/// A private Xephyr server shown inside the test's own X server, for layouts one Xvfb cannot give (several monitors); stopped on destruction.
class NestedXServer
{
public:
    /// Starts Xephyr with the given options (e.g. its -screen and +xinerama options) and waits until it takes clients.
    explicit NestedXServer(const QStringList& options);
    ~NestedXServer();

    /// Returns whether the server is running.
    bool isRunning() const { return !m_display.isEmpty(); }
    /// Returns the display name (":N"), empty when the server did not start.
    QString display() const { return m_display; }
    /// Ends the server at once (SIGKILL), as a crash would, and waits until it has gone.
    void kill();
    /// Returns what the server printed, for failure messages.
    QString output();

private:
    QProcess m_process;
    QString m_display;
    QByteArray m_output;
};

} // namespace testsupport
