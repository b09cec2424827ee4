/*
 * Drives one Xlib connection as a test's eyes and hands on a display. Queries look windows up by
 * process id, state, geometry and pixels; requests create, resize, close or ping windows; pointer
 * motion goes through an xdotool child process on the same display. Waiting methods poll with
 * short sleeps until a condition holds or their time runs out. Xlib's event queue is shared state:
 * ping discards what it finds there, while waitForButtonPress takes only its own kind. Apart from
 * name, isOpen and xdotool, the methods need an open connection, so isOpen comes first.
 */
#include "support/xdisplay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if __has_include(<X11/extensions/Xfixes.h>)
#include <X11/extensions/Xfixes.h>
// Without the XFixes header cursorIsBlank still builds, but then reports false for every cursor.
#define VESPERA_TEST_HAS_XFIXES 1
#endif

namespace testsupport {

namespace {

constexpr int kPollIntervalMs = 10;

// Requests about windows that vanish under a test are expected to fail;
// the error must not end the test through Xlib's default handler.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XDisplay::XDisplay(const QString& name)
    : m_name(name)
{
    // Xlib keeps one error handler for the whole process, not one per connection. With errors
    // swallowed, a failed request shows only in its return value, such as a zero status or a null
    // image.
    XSetErrorHandler(ignoreError);
    m_display = XOpenDisplay(name.toLocal8Bit().constData());
    if (m_display) {
        // Answers to pings come back through the root window.
        XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask | SubstructureNotifyMask);
        // The round trip makes the selection take effect before the constructor returns, so no
        // later answer is missed.
        XSync(m_display, False);
    }
}

XDisplay::~XDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
}

quint32 XDisplay::rootWindow() const
{
    // X resource ids fit in 32 bits, so narrowing the wider Window type loses nothing.
    return quint32(DefaultRootWindow(m_display));
}

unsigned long XDisplay::atom(const char* name)
{
    // False makes the server create a name that it does not know yet, so a lookup does not depend
    // on another client having used it.
    return XInternAtom(m_display, name, False);
}

// Throws away everything queued so far, including button presses that waitForButtonPress has not
// taken yet. XPending counts what can be read at once, so XNextEvent does not block here.
void XDisplay::drainEvents()
{
    XEvent event;
    while (XPending(m_display))
        XNextEvent(m_display, &event);
}

QVector<quint32> XDisplay::children(quint32 window)
{
    QVector<quint32> result;
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    // The call fails for a window that is gone. The result is then empty, just as for a window
    // without children.
    if (XQueryTree(m_display, window, &root, &parent, &list, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            result.append(quint32(list[i]));
        if (list)
            XFree(list);
    }
    return result;
}

// Reads one 32-bit item. A missing property, a wrong type and a vanished window all give 0, so
// callers must search for a real, non-zero process id.
qint64 XDisplay::windowPid(quint32 window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(m_display, window, atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success
        && data) {
        // Xlib hands format 32 items over as longs, eight bytes each on 64-bit systems, hence the
        // cast to unsigned long and not to a 32-bit type.
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

bool XDisplay::isViewable(quint32 window)
{
    XWindowAttributes attributes;
    // IsViewable needs every ancestor to be mapped too: a mapped child of an unmapped host does
    // not count.
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

QVector<quint32> XDisplay::programWindows(qint64 pid)
{
    QVector<quint32> result;
    // Only direct children of the root are looked at. The process id is compared first, which
    // spares the other requests for foreign windows.
    for (const quint32 window : children(rootWindow())) {
        // A hint that shows under the pointer is not one of the program's windows.
        if (windowPid(window) == pid && isViewable(window) && !isToolTip(window))
            result.append(window);
    }
    return result;
}

// Reads up to eight type atoms and accepts a match at any place, so a tip that names a more
// specific type first is still found.
bool XDisplay::isToolTip(quint32 window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool toolTip = false;
    // The toolkit may name more than one type, the most specific first.
    if (XGetWindowProperty(m_display, window, atom("_NET_WM_WINDOW_TYPE"), 0, 8, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) == Success
        && data) {
        const Atom wanted = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
        const auto* types = reinterpret_cast<const Atom*>(data);
        // Type and format are tested in the loop condition, so a property of another kind gives no
        // iterations and its data is still freed below.
        for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count; ++i)
            toolTip = toolTip || types[i] == wanted;
        XFree(data);
    }
    return toolTip;
}

quint32 XDisplay::waitForEmbeddedWindow(quint32 host, qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        for (const quint32 child : children(host)) {
            if (windowPid(child) == pid && isViewable(child))
                return child;
        }
        // The time is checked after the search, so a timeout of 0 still looks once.
        if (timer.elapsed() >= timeoutMs)
            return 0;
        QThread::msleep(kPollIntervalMs);
    }
}

// On timeout this returns the last list even if it is shorter than asked, so the caller must check
// its size. It can also be longer than count.
QVector<quint32> XDisplay::waitForProgramWindows(qint64 pid, int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QVector<quint32> windows = programWindows(pid);
    while (windows.size() < count && timer.elapsed() < timeoutMs) {
        QThread::msleep(kPollIntervalMs);
        windows = programWindows(pid);
    }
    return windows;
}

QRect XDisplay::geometry(quint32 window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return QRect();
    return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
}

QRect XDisplay::rootGeometry(quint32 window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return QRect();
    int x = 0;
    int y = 0;
    Window child = 0;
    // Attributes give a position relative to the parent, so the window's own origin is translated
    // instead. A borderless window at (10, 20) in a host at (100, 50) has geometry (10, 20) but
    // root position (110, 70).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QStringList XDisplay::netWmState(quint32 window)
{
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data) == Success
        && data) {
        const auto* atoms = reinterpret_cast<Atom*>(data);
        // A property of another type comes back with a count of 0, so no separate type check is
        // needed.
        for (unsigned long i = 0; i < count; ++i) {
            if (char* name = XGetAtomName(m_display, atoms[i])) {
                names.append(QString::fromLatin1(name));
                XFree(name);
            }
        }
        XFree(data);
    }
    return names;
}

// Width and height must be at least 1. The server refuses a zero size, the handler swallows that
// error, and the returned id names no window.
quint32 XDisplay::createWindow(const QRect& geometry)
{
    const int screen = DefaultScreen(m_display);
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), geometry.x(), geometry.y(),
                                              unsigned(geometry.width()), unsigned(geometry.height()), 0,
                                              BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XMapWindow(m_display, window);
    // Other clients have request streams of their own; after this round trip they can use the id
    // at once.
    XSync(m_display, False);
    return quint32(window);
}

void XDisplay::destroyWindow(quint32 window)
{
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

void XDisplay::keepWindowsAfterClose()
{
    // By default the server destroys a client's resources when its connection closes.
    XSetCloseDownMode(m_display, RetainPermanent);
    XSync(m_display, False);
}

void XDisplay::resizeWindow(quint32 window, const QSize& size)
{
    XResizeWindow(m_display, window, unsigned(size.width()), unsigned(size.height()));
    XSync(m_display, False);
}

QImage XDisplay::grab(quint32 window)
{
    XWindowAttributes attributes;
    // XGetImage fails on a window that is not viewable or reaches off the screen. The check
    // catches the first case; a null shot covers the second and a window that vanishes in between.
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
        return QImage();
    XImage* shot = XGetImage(m_display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                             AllPlanes, ZPixmap);
    if (!shot)
        return QImage();
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    // The low 24 bits are taken as red, green and blue as they stand, which relies on 8-bit
    // channels in that order: 0x00336699 becomes 0xff336699. The overload for a rectangle reads
    // the masks instead.
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < attributes.width; ++x)
            line[x] = 0xff000000u | QRgb(XGetPixel(shot, x, y) & 0xffffffu);
    }
    XDestroyImage(shot);
    return image;
}

void XDisplay::selectButtonPresses(quint32 window)
{
    // This replaces the connection's earlier mask for the window, so using it on the root would
    // end the selection that ping relies on. The server lets one client at a time select button
    // presses on a window.
    XSelectInput(m_display, window, ButtonPressMask);
    XSync(m_display, False);
}

bool XDisplay::waitForButtonPress(quint32 window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    XEvent event;
    while (timer.elapsed() < timeoutMs) {
        XSync(m_display, False);
        // Takes the press out of the queue and leaves other events there, so one press satisfies
        // one call. A press queued before the call counts too.
        if (XCheckTypedWindowEvent(m_display, window, ButtonPress, &event))
            return true;
        QThread::msleep(kPollIntervalMs);
    }
    return false;
}

quint32 XDisplay::unusedWindowId()
{
    // Ids come from a range that belongs to this connection, so no other client will create a
    // window under this one.
    const quint32 window = createWindow(QRect(0, 0, 10, 10));
    destroyWindow(window);
    return window;
}

quint32 XDisplay::pixmapId()
{
    // The pixmap is not freed here; it has to stay alive as long as the caller tests with its id.
    const Pixmap pixmap = XCreatePixmap(m_display, DefaultRootWindow(m_display), 8, 8,
                                        unsigned(DefaultDepth(m_display, DefaultScreen(m_display))));
    XSync(m_display, False);
    return quint32(pixmap);
}

void XDisplay::requestClose(quint32 window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the message to the client that created the window,
    // whatever events it selected. The sync below confirms delivery to the server, not that the
    // program has acted.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

bool XDisplay::ping(quint32 window, int timeoutMs)
{
    drainEvents();
    // A new stamp for each ping tells a late answer from a current one: if ping 1 timed out, its
    // answer is skipped while ping 2 waits for stamp 2.
    const long stamp = ++m_pingStamp;
    const Atom ping = atom("_NET_WM_PING");
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = long(window);
    event.xclient.data.l[3] = stamp; // free slot; the answer is a copy of the message
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        while (XPending(m_display)) {
            XEvent answer;
            XNextEvent(m_display, &answer);
            // A program answers by sending the message back to the root with the window field set
            // to the root. The constructor's selection on the root brings it here; other events
            // are dropped.
            if (answer.type == ClientMessage && Atom(answer.xclient.data.l[0]) == ping
                && answer.xclient.data.l[3] == stamp && answer.xclient.window == DefaultRootWindow(m_display))
                return true;
        }
        QThread::msleep(kPollIntervalMs / 2);
    }
    return false;
}

quint32 XDisplay::screenPixel(int x, int y)
{
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
    // Points off the screen end here. The result 0 differs from black, which is 0xff000000.
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Scale each channel of the visual's masks to eight bits.
    const auto channel = [pixel](unsigned long mask) {
        // Without this the shift loop below would find no set bit to stop at.
        if (!mask)
            return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        // Example with green mask 0x07e0: the shift is 5 and the maximum 63, so pixel 0x0400 gives
        // 32 * 255 / 63 = 129.
        const unsigned long maximum = mask >> shift;
        return unsigned(((pixel & mask) >> shift) * 255 / maximum);
    };
    const quint32 rgb = 0xff000000u | (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8)
                        | channel(image->blue_mask);
    XDestroyImage(image);
    return rgb;
}

bool XDisplay::cursorIsBlank()
{
#ifdef VESPERA_TEST_HAS_XFIXES
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(m_display, &eventBase, &errorBase))
        return false;
    XFixesCursorImage* image = XFixesGetCursorImage(m_display);
    if (!image)
        return false;
    bool blank = true;
    for (int i = 0; i < int(image->width) * int(image->height); ++i) {
        // Pixels are ARGB in longs; any alpha shows.
        if ((image->pixels[i] >> 24) & 0xff)
            blank = false;
    }
    XFree(image);
    return blank;
#else
    return false;
#endif
}

namespace {

// The channel of a pixel that the mask selects, scaled to 0-255.
int channel(unsigned long pixel, unsigned long mask)
{
    // The builtin below is undefined for 0.
    if (mask == 0)
        return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long largest = mask >> shift;
    // Multiplying before dividing keeps the precision: 16 of 31 gives 131, where 16 / 31 alone
    // would be 0.
    return int(((pixel & mask) >> shift) * 255 / largest);
}

} // namespace

QImage XDisplay::grab(const QRect& rect)
{
    // The rectangle must lie wholly on the screen, or the request fails and the result is a null
    // image.
    XImage* shot = XGetImage(m_display, DefaultRootWindow(m_display), rect.x(), rect.y(), unsigned(rect.width()),
                             unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!shot)
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            // A true-colour visual: the channels by the image's masks, of 8 bits each or fewer.
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                           channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

bool XDisplay::movePointer(int x, int y)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    // xdotool's --sync would wait for a motion that never comes.
    if (XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                      &buttons)
        && rootX == x && rootY == y)
        return true;
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}

bool XDisplay::xdotool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    // A missing program or a run over ten seconds fails the wait. The exit code means something
    // only after a normal exit, so that is tested before it.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace testsupport
