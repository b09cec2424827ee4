#include "platform/windowpixels.h"

#include "platform/sharedmemory.h"
#include "platform/sharedring.h"
#include "platform/waylandtoolkit_linux.h"
#include "platform/xcbtoolkit_x11.h"

#include <QPointer>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace platform {

namespace {

using xcb::Reply;
using xcb::toolkitConnection;

// From this many bytes (a million pixels: a whole frame), pixels the kept file below does not take go in a file
// of shared memory made for them alone and let go after, so that the program keeps no screen's worth of memory
// between frames.
constexpr qsizetype kSharedFromBytes = 4 * 1024 * 1024;

// From this many bytes up to half the window's, pixels go through one file of shared memory that both sides keep
// mapped: a gauge's changed parts at 3840 x 2160 are megabytes a second, which the socket copies twice, and its
// minute's turn 5 to 7 MB, which a file of its own takes milliseconds to make, fill with new pages and hand over.
// Below, the request carries them. The seconds' canvases go round the file's first bytes, so that the program asks
// the server to say it has copied them only twice a round: the answer wakes the toolkit's thread that reads from
// the server. Only the pages drawn in are ever memory.
constexpr qsizetype kKeptFromBytes = 64 * 1024;
constexpr size_t kKeptRound = 4 * 1024 * 1024;
constexpr size_t kKeptLength = 8 * 1024 * 1024;

const xcb_visualtype_t* visualOf(xcb_connection_t* connection, xcb_visualid_t id)
{
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data;
            }
        }
    }
    return nullptr;
}

// Whether the bytes of a QImage::Format_RGB32 image are the pixels of a window of this depth and visual as the
// server stores them: 32 bits a pixel, red, green and blue a byte each, in the order this machine keeps them.
bool takesRgb32(xcb_connection_t* connection, uint8_t depth, xcb_visualid_t visualId)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t hostOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder || (depth != 24 && depth != 32))
        return false;
    bool wholeWords = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth)
            wholeWords = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    const xcb_visualtype_t* visual = visualOf(connection, visualId);
    return wholeWords && visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000
        && visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
}

// Whether the server maps memory the program hands it as a file: MIT-SHM 1.2, over a local socket, which alone
// carries files (a display forwarded over the network may still list the extension).
bool takesSharedFiles(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) != 0
        || address.ss_family != AF_UNIX)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

// A canvas in a file of shared memory, unmapped when the last image over it goes.
struct SharedMapping {
    void* address;
    size_t length;
};

void unmapShared(void* info)
{
    auto* mapping = static_cast<SharedMapping*>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

class XcbWindowPixels final : public WindowPixels
{
public:
    XcbWindowPixels(QWindow* qwindow, xcb_connection_t* connection, xcb_window_t window, uint8_t depth,
                    bool sharedFiles)
        : m_qwindow(qwindow)
        , m_connection(connection)
        , m_window(window)
        , m_depth(depth)
        , m_gc(xcb_generate_id(connection))
        , m_sharedFiles(sharedFiles)
    {
        // Nothing is copied from window to window: the server need not say what it could not copy.
        const uint32_t noExposures = 0;
        xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // The longest request the server takes, in bytes, less the request's own fields.
        const uint64_t longest = uint64_t(xcb_get_maximum_request_length(m_connection)) * 4;
        m_maxData = longest > sizeof(xcb_put_image_request_t) ? longest - sizeof(xcb_put_image_request_t) : 0;
    }

    ~XcbWindowPixels() override
    {
        dropSharedFile();
        dropKept();
        xcb_free_gc(m_connection, m_gc);
        xcb_flush(m_connection);
    }

    QImage canvas(const QRect& area) override
    {
        const QSize size = area.size();
        dropSharedFile();
        const qsizetype length = qsizetype(size.width()) * size.height() * 4;
        QImage shared;
        if (m_sharedFiles && length >= kKeptFromBytes && length <= keptMost())
            shared = keptCanvas(size);
        else if (m_sharedFiles && length >= kSharedFromBytes)
            shared = sharedCanvas(size, size_t(length));
        return shared.isNull() ? QImage(size, QImage::Format_RGB32) : shared;
    }

    void send(const QImage& canvas, const QRegion& parts, const QPoint& origin) override
    {
        if (canvas.isNull() || canvas.format() != QImage::Format_RGB32)
            return;
        bool sent = false;
        if (m_sharedFd >= 0 && canvas.constBits() == m_sharedBits)
            sent = sendShared(canvas, parts, origin);
        else if (m_kept.address && canvas.constBits() == m_kept.placed)
            sent = sendKept(canvas, parts, origin);
        if (!sent)
            sendInRequests(canvas, parts, origin);
        dropSharedFile();
        xcb_flush(m_connection);
    }

private:
    // The file both sides keep mapped, and where in it the server may still be copying from.
    struct Kept {
        uchar* address = nullptr;
        xcb_shm_seg_t segment = 0;
        SharedRing ring{kKeptRound, kKeptLength};
        // The canvas last handed out, until it is sent.
        const uchar* placed = nullptr;
        // Each answered once the server has handled every request before it, the copies from the file among
        // them; oldest first.
        std::deque<xcb_get_input_focus_cookie_t> copied;
    };

    // Hands the server a file to map as a new segment, and gives the descriptor up. The first file waits for
    // the server's answer: one that cannot map it (in another container, say) takes every frame in requests
    // from then on. Returns 0 when the server does not take it.
    xcb_shm_seg_t attach(int fd)
    {
        const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
        if (m_sharedChecked) {
            xcb_shm_attach_fd(m_connection, segment, fd, 1);
            return segment;
        }
        m_sharedChecked = true;
        Reply<xcb_generic_error_t> error(
            xcb_request_check(m_connection, xcb_shm_attach_fd_checked(m_connection, segment, fd, 1)));
        if (error) {
            m_sharedFiles = false;
            return 0;
        }
        return segment;
    }

    QImage sharedCanvas(const QSize& size, size_t length)
    {
        const int fd = makeSharedMemoryFile(length);
        if (fd < 0)
            return QImage();
        void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (address == MAP_FAILED) {
            close(fd);
            return QImage();
        }
        m_sharedFd = fd;
        m_sharedBits = static_cast<const uchar*>(address);
        return QImage(static_cast<uchar*>(address), size.width(), size.height(), size.width() * 4,
                      QImage::Format_RGB32, unmapShared, new SharedMapping{address, length});
    }

    void dropSharedFile()
    {
        if (m_sharedFd >= 0)
            close(m_sharedFd);
        m_sharedFd = -1;
        m_sharedBits = nullptr;
    }

    // The server maps the canvas's file, copies the parts from it and lets it go: the requests are handled in
    // order, so the program need not wait for any of them, and its own mapping may go at once. Returns false,
    // having sent nothing, when the server cannot map the file.
    bool sendShared(const QImage& canvas, const QRegion& parts, const QPoint& origin)
    {
        // The connection closes the descriptor it sends.
        const int fd = m_sharedFd;
        m_sharedFd = -1;
        const xcb_shm_seg_t segment = attach(fd);
        if (!segment)
            return false;
        putShared(segment, canvas, parts, origin);
        xcb_shm_detach(m_connection, segment);
        return true;
    }

    // The longest canvas the kept file takes: half the window's pixels at most, so that a whole frame is never
    // kept.
    qsizetype keptMost() const
    {
        if (!m_qwindow)
            return 0;
        const QSize pixels = m_qwindow->size() * m_qwindow->devicePixelRatio();
        return std::min(qsizetype(kKeptLength), qsizetype(pixels.width()) * pixels.height() * 4 / 2);
    }

    // A canvas in the kept file, where the server has copied every earlier one from: drawing into pixels not yet
    // copied would change what shows. The answers that say it is done have come long before the next second;
    // the program waits for the server only where one was not asked for in time.
    QImage keptCanvas(const QSize& size)
    {
        m_kept.placed = nullptr;
        if (!m_kept.address && !makeKept())
            return QImage();
        while (!m_kept.copied.empty()) {
            void* answer = nullptr;
            xcb_generic_error_t* error = nullptr;
            const unsigned int sequence = m_kept.copied.front().sequence;
            if (!xcb_poll_for_reply(m_connection, sequence, &answer, &error))
                break;
            free(answer);
            free(error);
            m_kept.copied.pop_front();
            m_kept.ring.answered(sequence);
        }
        const size_t length = size_t(size.width()) * size_t(size.height()) * 4;
        std::int64_t offset = m_kept.ring.place(length);
        if (offset < 0) {
            waitUntilCopied();
            offset = m_kept.ring.place(length);
        }
        if (offset < 0)
            return QImage();
        m_kept.placed = m_kept.address + offset;
        // No cleanup: the mapping stays for the next canvas, and goes with this sender.
        return QImage(m_kept.address + offset, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
    }

    // Asks the server to answer once it has handled every request sent, and waits for the answer: a round trip.
    void waitUntilCopied()
    {
        discardAnswers();
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(m_connection);
        free(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
        m_kept.ring.answered(cookie.sequence);
    }

    // Lets the connection drop the answers still to come for the kept file.
    void discardAnswers()
    {
        for (const xcb_get_input_focus_cookie_t& copied : m_kept.copied)
            xcb_discard_reply(m_connection, copied.sequence);
        m_kept.copied.clear();
    }

    bool makeKept()
    {
        const int fd = makeSharedMemoryFile(kKeptLength);
        if (fd < 0)
            return false;
        void* address = mmap(nullptr, kKeptLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            close(fd);
            return false;
        }
        const xcb_shm_seg_t segment = attach(fd);
        if (!segment) {
            munmap(address, kKeptLength);
            return false;
        }
        m_kept.address = static_cast<uchar*>(address);
        m_kept.segment = segment;
        return true;
    }

    void dropKept()
    {
        if (!m_kept.address)
            return;
        discardAnswers();
        // The server keeps its own mapping until the detach: what it has still to copy is there.
        xcb_shm_detach(m_connection, m_kept.segment);
        munmap(m_kept.address, kKeptLength);
        m_kept = Kept();
    }

    bool sendKept(const QImage& canvas, const QRegion& parts, const QPoint& origin)
    {
        const uint32_t offset = uint32_t(canvas.constBits() - m_kept.address);
        m_kept.placed = nullptr;
        if (parts.isEmpty())
            return true;
        const unsigned int last = putShared(m_kept.segment, canvas, parts, origin, offset);
        if (m_kept.ring.sent(last))
            m_kept.copied.push_back(xcb_get_input_focus(m_connection));
        return true;
    }

    // Returns the number of the last request sent.
    unsigned int putShared(xcb_shm_seg_t segment, const QImage& canvas, const QRegion& parts, const QPoint& origin,
                           uint32_t offset = 0)
    {
        unsigned int last = 0;
        for (const QRect& part : parts) {
            last = xcb_shm_put_image(m_connection, m_window, m_gc, uint16_t(canvas.width()),
                                     uint16_t(canvas.height()), uint16_t(part.x()), uint16_t(part.y()),
                                     uint16_t(part.width()), uint16_t(part.height()), int16_t(origin.x() + part.x()),
                                     int16_t(origin.y() + part.y()), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                                     segment, offset)
                       .sequence;
        }
        return last;
    }

    void sendInRequests(const QImage& canvas, const QRegion& parts, const QPoint& origin)
    {
        for (const QRect& part : parts) {
            // A request takes whole rows of its own: a part narrower than the canvas is copied out first.
            const QImage rows = part.width() == canvas.width() ? canvas : canvas.copy(part);
            const int firstRow = part.width() == canvas.width() ? part.y() : 0;
            putRows(rows, firstRow, part.height(), origin + part.topLeft());
        }
    }

    void putRows(const QImage& image, int firstRow, int rowCount, const QPoint& at)
    {
        const uint64_t stride = uint64_t(image.bytesPerLine());
        // More rows than the longest request takes go in several.
        const int rowsPerRequest = int(std::min<uint64_t>(uint64_t(rowCount), m_maxData / stride));
        if (rowsPerRequest <= 0)
            return;
        for (int done = 0; done < rowCount; done += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, rowCount - done);
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(image.width()),
                          uint16_t(rows), int16_t(at.x()), int16_t(at.y() + done), 0, m_depth,
                          uint32_t(stride * uint64_t(rows)), image.constScanLine(firstRow + done));
        }
    }

    QPointer<QWindow> m_qwindow;
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    uint8_t m_depth;
    xcb_gcontext_t m_gc;
    bool m_sharedFiles;
    bool m_sharedChecked = false;
    uint64_t m_maxData = 0;
    int m_sharedFd = -1;
    const uchar* m_sharedBits = nullptr;
    Kept m_kept;
};

} // namespace

std::unique_ptr<WindowPixels> WindowPixels::forWindow(QWindow* window)
{
    xcb_connection_t* connection = toolkitConnection();
    // A Wayland session's windows take their pixels from the program's own buffers.
    if (!connection)
        return wayland::windowPixels(window);
    if (!window || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, id);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, id);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!attributes || !geometry || !takesRgb32(connection, geometry->depth, attributes->visual))
        return nullptr;
    return std::make_unique<XcbWindowPixels>(window, connection, id, geometry->depth, takesSharedFiles(connection));
}

} // namespace platform
