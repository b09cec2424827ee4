#include "platform/windowpixels.h"

#include "platform/sharedmemory.h"
#include "platform/waylandtoolkit_linux.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

// A Wayland compositor shows a window's buffer itself, and keeps it until the window shows another: the
// program cannot change a shown buffer, but draws the next frame into one the compositor has given back. The
// toolkit then copies the whole of the last frame into that buffer before each frame. These buffers are the
// program's own instead, and each knows which of its pixels are behind the last frame shown: only those are
// copied, and the frame's changed parts are drawn straight into it. A clock touches a few of the buffers' pages a
// frame: after a frame that touched many (the first, a whole one), the program lets go of its view of them and
// maps back only those it touches next; the pixels stay in the shared memory, which the compositor maps too.

namespace platform {

namespace {

// A buffer the compositor may hold on to is given back within one of its frames; this bounds the wait for one
// that does not, after which the frame goes in a new buffer.
constexpr int kReleaseTimeoutMs = 100;
// The most buffers of one size: two take turns, a third serves a compositor that keeps one a frame longer.
constexpr int kMostBuffers = 3;
// Bounds the wait for the compositor's list of what it offers; a live one answers within milliseconds.
constexpr int kListTimeoutMs = 1000;
// A frame that touched at least this share of a buffer's pixels (a whole frame, a catch-up after one) has most
// of the buffers' pages mapped; fewer are mapped back at the next fault than at every frame.
constexpr int kLetGoShare = 4;

// The toolkit's connection and surface for the window, or nulls.
struct ToolkitSurface {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
};

ToolkitSurface toolkitSurface(QWindow* window)
{
    wl_display* display = wayland::toolkitDisplay();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!display || !native || !window || !window->handle())
        return {};
    return {display, static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))};
}

class WaylandWindowPixels final : public WindowPixels
{
public:
    WaylandWindowPixels(QWindow* window, const ToolkitSurface& toolkit, wl_event_queue* queue, wl_shm* shm)
        : m_window(window)
        , m_display(toolkit.display)
        , m_surface(toolkit.surface)
        , m_queue(queue)
        , m_shm(shm)
    {
    }

    ~WaylandWindowPixels() override
    {
        for (const auto& buffer : m_buffers)
            destroy(*buffer);
        wl_shm_destroy(m_shm);
        wl_display_flush(m_display);
        wl_event_queue_destroy(m_queue);
    }

    QImage canvas(const QRect& area) override
    {
        m_drawing = nullptr;
        if (!surfaceIsCurrent())
            return QImage(area.size(), QImage::Format_RGB32);
        Buffer* buffer = freeBuffer(windowSize());
        const QRect inside = area & QRect(QPoint(0, 0), windowSize());
        if (!buffer || inside != area)
            return QImage(area.size(), QImage::Format_RGB32);
        catchUp(*buffer);
        m_drawing = buffer;
        // No cleanup: the buffer stays for the next frames, and goes with this sender.
        return QImage(cornerOf(*buffer, area.topLeft()), area.width(), area.height(), buffer->stride,
                      QImage::Format_RGB32);
    }

    void send(const QImage& canvas, const QRegion& parts, const QPoint& origin) override
    {
        // A new surface lets go of the buffers, the one drawn into among them.
        const bool current = surfaceIsCurrent();
        Buffer* buffer = m_drawing;
        m_drawing = nullptr;
        if (canvas.isNull() || canvas.format() != QImage::Format_RGB32 || !current)
            return;
        const QRegion shown = parts.translated(origin) & QRect(QPoint(0, 0), windowSize());
        if (shown.isEmpty())
            return;
        if (!buffer || canvas.constBits() != cornerOf(*buffer, origin)) {
            // Drawn elsewhere: copied into a buffer the compositor does not hold.
            buffer = freeBuffer(windowSize());
            if (!buffer)
                return;
            catchUp(*buffer);
            copyParts(canvas, parts, origin, *buffer);
        }
        show(*buffer, shown);
    }

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uchar* pixels = nullptr;
        size_t length = 0;
        QSize size;
        int stride = 0;
        // Whether the compositor holds it, from the commit that shows it until it gives it back.
        bool held = false;
        // Its pixels that differ from the last frame shown.
        QRegion behind;
    };

    // The buffer's pixel at the point, the top-left corner of a canvas there.
    static uchar* cornerOf(const Buffer& buffer, const QPoint& point)
    {
        return buffer.pixels + qsizetype(point.y()) * buffer.stride + qsizetype(point.x()) * 4;
    }

    static void onRelease(void* data, wl_buffer*)
    {
        static_cast<Buffer*>(data)->held = false;
    }

    static constexpr wl_buffer_listener kBufferListener = {onRelease};

    // The toolkit makes a new surface when the window is shown again: buffers shown on the old one are let go.
    bool surfaceIsCurrent()
    {
        const ToolkitSurface now = toolkitSurface(m_window);
        if (!now.surface)
            return false;
        if (now.surface != m_surface) {
            for (const auto& buffer : m_buffers)
                destroy(*buffer);
            m_buffers.clear();
            m_front = nullptr;
            m_drawing = nullptr;
            m_surface = now.surface;
        }
        return true;
    }

    QSize windowSize() const
    {
        return m_window ? m_window->size() * m_window->devicePixelRatio() : QSize();
    }

    // A buffer of the size that the compositor does not hold: one given back, or a new one when none is within
    // the time a compositor takes to give one back.
    Buffer* freeBuffer(const QSize& size)
    {
        if (size.isEmpty())
            return nullptr;
        dropOtherSizes(size);
        int ofSize = 0;
        const auto findFree = [&]() -> Buffer* {
            ofSize = 0;
            for (const auto& buffer : m_buffers) {
                if (buffer->size != size)
                    continue;
                ++ofSize;
                if (!buffer->held)
                    return buffer.get();
            }
            return nullptr;
        };
        Buffer* found = findFree();
        // Two buffers take turns when the compositor gives each back once the other shows; a third is made
        // only for a compositor that keeps one longer.
        if (!found && ofSize >= 2
            && wayland::readQueueUntil(m_display, m_queue, [&] { return findFree() != nullptr; }, kReleaseTimeoutMs))
            found = findFree();
        if (found || ofSize < kMostBuffers)
            return found ? found : addBuffer(size);
        // A compositor that gives back no buffer at all (one that stopped showing the output, say) would have a
        // new one made every frame: one it holds that it does not show any more is drawn into instead.
        for (const auto& buffer : m_buffers) {
            if (buffer->size == size && buffer.get() != m_front)
                return buffer.get();
        }
        return nullptr;
    }

    // Buffers of another size (a window resized) are let go, once the compositor no longer holds them.
    void dropOtherSizes(const QSize& size)
    {
        wl_display_dispatch_queue_pending(m_display, m_queue);
        for (auto it = m_buffers.begin(); it != m_buffers.end();) {
            Buffer* buffer = it->get();
            if (buffer->size == size || buffer->held) {
                ++it;
                continue;
            }
            if (m_front == buffer)
                m_front = nullptr;
            destroy(*buffer);
            it = m_buffers.erase(it);
        }
    }

    Buffer* addBuffer(const QSize& size)
    {
        auto made = std::make_unique<Buffer>();
        Buffer& buffer = *made;
        buffer.size = size;
        buffer.stride = size.width() * 4;
        buffer.length = size_t(buffer.stride) * size_t(size.height());
        const int fd = makeSharedMemoryFile(buffer.length);
        if (fd < 0)
            return nullptr;
        void* address = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        buffer.pixels = static_cast<uchar*>(address);
        wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, int32_t(buffer.length));
        buffer.buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), buffer.stride,
                                                  WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        // A new buffer is black; it is behind the whole of the last frame shown, if any of its size.
        if (m_front && m_front->size == size)
            buffer.behind = QRect(QPoint(0, 0), size);
        wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
        m_buffers.push_back(std::move(made));
        return &buffer;
    }

    void destroy(Buffer& buffer)
    {
        if (buffer.buffer)
            wl_buffer_destroy(buffer.buffer);
        if (buffer.pixels)
            munmap(buffer.pixels, buffer.length);
        buffer.buffer = nullptr;
        buffer.pixels = nullptr;
    }

    // Copies into the buffer the last frame's pixels that it lacks.
    void catchUp(Buffer& buffer)
    {
        if (!m_front || m_front == &buffer || m_front->size != buffer.size) {
            buffer.behind = QRegion();
            return;
        }
        const Buffer& front = *m_front;
        for (const QRect& rect : buffer.behind) {
            copyRect(front.pixels, front.stride, rect.topLeft(), buffer, rect);
            m_touchedPixels += qint64(rect.width()) * rect.height();
        }
        buffer.behind = QRegion();
    }

    static void copyParts(const QImage& canvas, const QRegion& parts, const QPoint& origin, Buffer& buffer)
    {
        const QRect bounds(QPoint(0, 0), buffer.size);
        for (const QRect& part : parts) {
            const QRect target = part.translated(origin) & bounds;
            if (!target.isEmpty())
                copyRect(canvas.constBits(), canvas.bytesPerLine(), target.topLeft() - origin, buffer, target);
        }
    }

    // Copies rows of pixels from `from` (at `source` in it) into the buffer's `target`.
    static void copyRect(const uchar* from, qsizetype fromStride, const QPoint& source, Buffer& buffer,
                         const QRect& target)
    {
        const size_t bytes = size_t(target.width()) * 4;
        for (int row = 0; row < target.height(); ++row) {
            const uchar* in = from + (source.y() + row) * fromStride + qsizetype(source.x()) * 4;
            uchar* out = buffer.pixels + qsizetype(target.y() + row) * buffer.stride + qsizetype(target.x()) * 4;
            std::memcpy(out, in, bytes);
        }
    }

    // Shows the buffer on the window, the compositor told which of its pixels changed.
    void show(Buffer& buffer, const QRegion& changed)
    {
        for (const auto& other : m_buffers) {
            if (other.get() != &buffer)
                other->behind += changed;
        }
        buffer.behind = QRegion();
        buffer.held = true;
        m_front = &buffer;
        wl_surface_attach(m_surface, buffer.buffer, 0, 0);
        // Damage in buffer pixels came with version 4 of the surface; before, it is in the window's own.
        const bool bufferDamage = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(m_surface)) >= 4;
        const qreal ratio = m_window ? m_window->devicePixelRatio() : 1.0;
        for (const QRect& rect : changed) {
            if (bufferDamage) {
                wl_surface_damage_buffer(m_surface, rect.x(), rect.y(), rect.width(), rect.height());
            } else {
                const QRect logical = QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio,
                                             rect.height() / ratio).toAlignedRect();
                wl_surface_damage(m_surface, logical.x(), logical.y(), logical.width(), logical.height());
            }
        }
        wl_surface_commit(m_surface);
        wl_display_flush(m_display);

        for (const QRect& rect : changed)
            m_touchedPixels += qint64(rect.width()) * rect.height();
        if (m_touchedPixels * kLetGoShare >= qint64(buffer.size.width()) * buffer.size.height())
            letGoOfPages();
        m_touchedPixels = 0;
    }

    // Drops the program's view of the buffers' pages: the next touch maps the same pixels back.
    void letGoOfPages()
    {
        for (const auto& buffer : m_buffers)
            madvise(buffer->pixels, buffer->length, MADV_DONTNEED);
    }

    QPointer<QWindow> m_window;
    wl_display* m_display;
    wl_surface* m_surface;
    wl_event_queue* m_queue;
    wl_shm* m_shm;
    // Each buffer's address is the compositor's listener's: they stay in place.
    std::vector<std::unique_ptr<Buffer>> m_buffers;
    Buffer* m_front = nullptr;
    Buffer* m_drawing = nullptr;
    // Pixels of the buffers written or read since the last frame shown.
    qint64 m_touchedPixels = 0;
};

// Binds the compositor's shared memory when the registry lists it.
void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto** shm = static_cast<wl_shm**>(data);
    if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

} // namespace

std::unique_ptr<WindowPixels> wayland::windowPixels(QWindow* window)
{
    const ToolkitSurface toolkit = toolkitSurface(window);
    // A window the toolkit decorates itself has its frame in the same buffer; XRGB8888 is the bytes of
    // QImage::Format_RGB32 only on a little-endian machine.
    if (!toolkit.surface || Q_BYTE_ORDER != Q_LITTLE_ENDIAN || !window->handle()->frameMargins().isNull())
        return nullptr;
    // The compositor's shared memory, bound on a queue of this sender's own, so that the buffers' events wait
    // there for it rather than among the toolkit's.
    wl_event_queue* queue = wl_display_create_queue(toolkit.display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(toolkit.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_shm* shm = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &shm);
    // The list is through once the answer to a later request has come.
    wayland::roundTrip(toolkit.display, queue, kListTimeoutMs);
    wl_registry_destroy(registry);
    if (!shm) {
        wl_event_queue_destroy(queue);
        return nullptr;
    }
    return std::make_unique<WaylandWindowPixels>(window, toolkit, queue, shm);
}

} // namespace platform
