#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct _XDisplay;

namespace testsupport {

/// A test's own Xlib connection to a private X server: finds a program's windows, makes host windows, sends close requests and input through xdotool.
class XDisplay
{
public:
    /// Connects to the named display (":N").
    explicit XDisplay(const QString& name);
    ~XDisplay();

    /// Returns whether the connection is open.
    bool isOpen() const { return m_display != nullptr; }
    /// Returns the display name.
    QString name() const { return m_name; }
    /// Returns the root window of the default screen.
    quint32 rootWindow() const;

    /// Returns the viewable top-level windows whose _NET_WM_PID is the given process, tool tips left out, in
    /// stacking order.
    QVector<quint32> programWindows(qint64 pid);
    /// Waits until the process has at least the given number of viewable top-level windows and returns them.
    QVector<quint32> waitForProgramWindows(qint64 pid, int count, int timeoutMs = 10000);
    /// Waits until the process has a viewable window inside the host window and returns it; 0 when none came.
    quint32 waitForEmbeddedWindow(quint32 host, qint64 pid, int timeoutMs = 10000);
    /// Returns the window's rectangle in root coordinates, or a null rectangle when it names no window.
    QRect rootGeometry(quint32 window);
    /// Returns the window's rectangle relative to its parent, or a null rectangle when it names no window.
    QRect geometry(quint32 window);
    /// Returns whether the window exists and is viewable.
    bool isViewable(quint32 window);
    /// Returns whether the window is a tool tip (_NET_WM_WINDOW_TYPE_TOOLTIP).
    bool isToolTip(quint32 window);
    /// Returns the window's children, bottom first.
    QVector<quint32> children(quint32 window);
    /// Returns the window's _NET_WM_PID, or 0.
    qint64 windowPid(quint32 window);
    /// Returns the atom names of the window's _NET_WM_STATE.
    QStringList netWmState(quint32 window);

    /// Creates and maps a plain top-level window with the given geometry.
    quint32 createWindow(const QRect& geometry);
    /// Destroys a window made by createWindow.
    void destroyWindow(quint32 window);
    /// Keeps the windows this connection made after it closes, until the server ends.
    void keepWindowsAfterClose();
    /// Resizes a window made by createWindow and waits until the server has done it.
    void resizeWindow(quint32 window, const QSize& size);
    /// Returns what the window shows on screen, children included, as an RGB32 image; a null image when it names no viewable window.
    QImage grab(quint32 window);
    /// Reports the window's pointer button presses to this connection from now on (as a host window selects them).
    void selectButtonPresses(quint32 window);
    /// Waits for a button press reported in the window; returns whether one came within the time.
    bool waitForButtonPress(quint32 window, int timeoutMs = 3000);
    /// Returns an id that names no window: one that this connection had and gave back.
    quint32 unusedWindowId();
    /// Returns the id of a pixmap: a live resource that is not a window.
    quint32 pixmapId();

    /// Asks the window's program to close it, as a window manager does (WM_DELETE_WINDOW).
    void requestClose(quint32 window);
    /// Sends _NET_WM_PING to the window and waits for its program's answer: every event that reached the program before has then been handled.
    bool ping(quint32 window, int timeoutMs = 5000);
    /// Returns the colour shown at a point of the screen (root coordinates), opaque; 0 when it cannot be read.
    quint32 screenPixel(int x, int y);
    /// Returns whether the pointer's current cursor image is fully transparent; false also when it cannot be read.
    bool cursorIsBlank();
    /// Returns what the screen shows in a rectangle of root coordinates (RGB32), or a null image when it cannot be read.
    QImage grab(const QRect& rect);

    /// Moves the pointer there through the input system (one motion, none when it is there already) and waits until it has moved.
    bool movePointer(int x, int y);
    /// Runs xdotool on this display and returns whether it succeeded.
    bool xdotool(const QStringList& arguments);

private:
    unsigned long atom(const char* name);
    void drainEvents();

    QString m_name;
    _XDisplay* m_display = nullptr;
    long m_pingStamp = 0;
};

} // namespace testsupport
