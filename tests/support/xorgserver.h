#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

/// A private Xorg with the dummy video driver and a configuration of its own, whose outputs (DUMMY0, DUMMY1, ...)
/// xrandr turns on, off, moves and resizes at run time; it reads no input device. Stopped on destruction.
class XorgServer
{
public:
    /// Starts the server and waits until it takes clients.
    XorgServer();
    ~XorgServer();

    /// Returns whether the server is running.
    bool isRunning() const { return !m_display.isEmpty(); }
    /// Returns the display name (":N"), empty when the server did not start.
    QString display() const { return m_display; }
    /// Returns why the server is not running, with the end of its log.
    QString failure() const { return m_failure; }
    /// Runs xrandr on the server with the arguments; returns whether it succeeded.
    bool xrandr(const QStringList& arguments);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_display;
    QString m_failure;
};

} // namespace testsupport
