#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace testsupport {

class VesperaRun;

/// A program's window as the compositor shows it.
struct WaylandView {
    qint64 id = 0;      ///< the compositor's container id
    QString output;     ///< the output that shows it, e.g. "HEADLESS-1"
    QRect rect;         ///< its rectangle in the compositor's layout
    bool fullScreen = false;
    bool focused = false;
};

/// A private sway with two outputs side by side and a keyboard held for key input: headless, HEADLESS-1 (1920 x 1080 at 0,0) and HEADLESS-2 (1280 x 1024 at 1920,0); or in two windows of an X server, X11-1 (1024 x 768 at 0,0) and X11-2 (scale 2, 512 x 384 at 1024,0), where closing an output's window removes that output. It refuses to run as root, so under root it runs as the unprivileged user nobody. Stopped on destruction.
class WaylandCompositor
{
public:
    /// Starts the compositor, headless or with its outputs as windows on the X display, and waits until both outputs are in place.
    explicit WaylandCompositor(const QString& x11Display = QString());
    ~WaylandCompositor();

    /// Returns whether the compositor runs with both outputs.
    bool isRunning() const { return m_running; }
    /// Returns why the compositor is not running, with what it printed.
    QString failure() const { return m_failure; }
    /// Returns the absolute path of its Wayland socket, for WAYLAND_DISPLAY.
    QString socket() const { return m_socket; }

    /// Returns the windows of the process, in the compositor's tree order.
    QVector<WaylandView> views(qint64 pid);
    /// Waits until the process shows the given number of windows and returns them.
    QVector<WaylandView> waitForViews(qint64 pid, int count, int timeoutMs = 15000);
    /// Runs a sway command (e.g. "[con_id=7] kill", the compositor's close request); returns whether it succeeded.
    bool command(const QString& command);
    /// Returns the picture the output shows, or a null image.
    QImage screenshot(const QString& output);
    /// Types one key (press and release, an xkb key name such as "space") into the focused window; returns whether it was sent.
    bool typeKey(const QString& key);
    /// Ends the compositor, as when the session goes.
    void stop();

private:
    bool start();
    bool waitUntilReady();
    bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);
    QProcessEnvironment clientEnvironment() const;

    const QString m_x11Display;
    const QVector<QPair<QString, QRect>> m_outputs;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QProcess> m_sway;
    QProcess m_keyboard;
    QString m_socket;
    QString m_ipcSocket;
    QString m_failure;
    bool m_running = false;
};

/// Gives the run the environment of a Wayland session on the compositor (XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY) with no X display and no platform plug-in named, so that the program chooses its own.
void enterWaylandSession(VesperaRun& run, const WaylandCompositor& compositor);

} // namespace testsupport
