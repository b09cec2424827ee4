#include "platform/windowpixels.h"

#include "platform/xcbtoolkit_x11.h"

#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace platform {

namespace {

using xcb::Reply;
using xcb::toolkitConnection;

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

class XcbWindowPixels final : public WindowPixels
{
public:
    XcbWindowPixels(xcb_connection_t* connection, xcb_window_t window, uint8_t depth)
        : m_connection(connection)
        , m_window(window)
        , m_depth(depth)
        , m_gc(xcb_generate_id(connection))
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
        xcb_free_gc(m_connection, m_gc);
        xcb_flush(m_connection);
    }

    QImage::Format format() const override { return QImage::Format_RGB32; }

    void put(const QImage& image, const QPoint& at) override
    {
        if (image.isNull() || image.format() != QImage::Format_RGB32)
            return;
        const uint64_t stride = uint64_t(image.bytesPerLine());
        // An image larger than the longest request goes in bands of whole rows.
        const int rowsPerRequest = int(std::min<uint64_t>(uint64_t(image.height()), m_maxData / stride));
        if (rowsPerRequest <= 0)
            return;
        for (int y = 0; y < image.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, image.height() - y);
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(image.width()),
                          uint16_t(rows), int16_t(at.x()), int16_t(at.y() + y), 0, m_depth,
                          uint32_t(stride * uint64_t(rows)), image.constScanLine(y));
        }
    }

    void flush() override { xcb_flush(m_connection); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    uint8_t m_depth;
    xcb_gcontext_t m_gc;
    uint64_t m_maxData = 0;
};

} // namespace

std::unique_ptr<WindowPixels> WindowPixels::forWindow(QWindow* window)
{
    xcb_connection_t* connection = toolkitConnection();
    if (!connection || !window || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, id);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, id);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!attributes || !geometry || !takesRgb32(connection, geometry->depth, attributes->visual))
        return nullptr;
    return std::make_unique<XcbWindowPixels>(connection, id, geometry->depth);
}

} // namespace platform
