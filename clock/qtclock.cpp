#include "clock/qtclock.h"

#include "clock/clockreading.h"
#include "platform/wallclockwatch.h"
#include "platform/windowpixels.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <cmath>

namespace {
QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

QtClock::QtClock(QWidget* parent, Qt::WindowFlags flags, Showing showing)
    : QWidget(parent, flags)
    , m_showing(showing)
{
    setObjectName(QStringLiteral("QtClock"));
    setAutoFillBackground(false);
    // Every paint covers the widget, with the frame or the background colour: the toolkit need not
    // clear what is painted first, which at each second and at the first frame was a fill as large.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_settings = Settings::defaults();
    replaceImage();
    if (isAnimated()) {
        m_pictureWatch = new PictureWatch(this);
        connect(m_pictureWatch, &PictureWatch::changed, this, &QtClock::checkFrame);
        m_wallClockWatch = new platform::WallClockWatch(this);
        // A clock not yet shown looks at the time when it is.
        const auto clockSet = [this] {
            if (m_wakeTimer.isActive())
                checkFrame();
        };
        connect(m_wallClockWatch, &platform::WallClockWatch::changed, this, clockSet);
        connect(clockreading::pins(), &clockreading::Pins::moved, this, clockSet);
    }
}

QtClock::~QtClock() = default;

void QtClock::setSettings(const Settings& settings)
{
    const bool colourChanged = settings.colorBackground != m_settings.colorBackground;
    m_settings = settings;
    if (!isAnimated()) {
        if (colourChanged)
            update();
        return;
    }
    m_pictureWatch->watch(m_settings.filenameImage);
    // The next frame is asked for at once rather than at the next wake-up, which may change too.
    if (m_wakeTimer.isActive())
        checkFrame();
}

QSize QtClock::imageSize(const QSize& screenSize, const QSize& widgetSize, qreal pixelRatio)
{
    // The toolkit's painter works on coordinates of at most this many pixels.
    constexpr qint64 kMaxSide = 32767;
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const qint64 screenWidth = qBound<qint64>(1, qRound64(screenSize.width() * ratio), kMaxSide);
    const qint64 screenHeight = qBound<qint64>(1, qRound64(screenSize.height() * ratio), kMaxSide);
    // A widget without width or height still gets one pixel so that nothing divides by zero.
    if (widgetSize.width() <= 0 || widgetSize.height() <= 0)
        return QSize(int(screenWidth), 1);
    const qint64 widgetWidth = widgetSize.width();
    const qint64 widgetHeight = widgetSize.height();
    // The screen's width with the widget's aspect ratio, so that a face is laid
    // out as on the screen; the product first, then the quotient truncated.
    qint64 width = screenWidth;
    qint64 height = qMax<qint64>(1, width * widgetHeight / widgetWidth);
    // A window narrower than the screen (a thin host window, a preview) would
    // make that image taller than the screen, by as much as its ratio: it is
    // scaled down, ratio kept, to hold no more pixels than the screen does.
    const qint64 budget = screenWidth * screenHeight;
    if (width * height <= budget && height <= kMaxSide)
        return QSize(int(width), int(height));
    const double tallness = double(widgetHeight) / double(widgetWidth);
    const double widest = qMin(std::sqrt(double(budget) / tallness), double(kMaxSide) / tallness);
    width = qBound<qint64>(1, qint64(widest), screenWidth);
    height = qBound<qint64>(1, width * widgetHeight / widgetWidth, kMaxSide);
    // Rounding in the square root may leave one column too many.
    while (width > 1 && width * height > budget) {
        --width;
        height = qBound<qint64>(1, width * widgetHeight / widgetWidth, kMaxSide);
    }
    return QSize(int(width), int(qMin(height, budget)));
}

QSize QtClock::sizeInHost(const QSize& hostSize) const
{
    const QScreen* screen = screenOf(this);
    return screen ? hostSize.boundedTo(screen->virtualGeometry().size()) : hostSize;
}

QSize QtClock::minimumSizeHint() const
{
    const QScreen* screen = screenOf(this);
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    if (size.height() <= 0)
        return QSize(logicalDpiX(), logicalDpiY());
    return QSize(logicalDpiX() * size.width() / size.height(), logicalDpiY());
}

QSize QtClock::sizeHint() const
{
    return QtClock::minimumSizeHint() * 2.0;
}

void QtClock::timerEvent(QTimerEvent* event)
{
    QWidget::timerEvent(event);
    if (event->timerId() == m_wakeTimer.timerId())
        checkFrame();
}

void QtClock::checkFrame()
{
    // A wake-up only asks whether the picture would change: a new second, minute or
    // millisecond in what the face shows, or a replaced picture file. An unchanged
    // frame costs neither the drawing nor the copy to the window system.
    const QDateTime moment = clockreading::now();
    if (m_composer.isStale(moment, m_settings, m_imageSize)) {
        // Drawn now, so that only what changed goes to the window system; a hidden
        // clock draws nothing until it is shown.
        if (isVisible() && m_windowPixels)
            sendToWindow(composeFrame(moment));
        else if (isVisible())
            update(toWidget(composeFrame(moment)));
        else
            update();
    }
    // Until what the face shows changes, where a clock or zone set and a picture file's change are heard of;
    // otherwise a second at most, so that they show within one.
    const bool hears = m_wallClockWatch->hearsChanges() && m_pictureWatch->isWatching();
    const auto longest = hears ? FrameComposer::Longest::Minute : FrameComposer::Longest::Second;
    int wait = m_composer.msecsToNextCheck(moment, m_settings, longest);
    // The kernel may end a wait for input a thousandth of its length late, 60 ms of a minute: a longer wait
    // ends a second short, and the one from there on the turn.
    constexpr int kSecondMs = 1000;
    if (wait > 2 * kSecondMs)
        wait -= kSecondMs;
    // Precise, so that the shown second turns with the wall clock's rather than up to 5 % later.
    m_wakeTimer.start(wait, Qt::PreciseTimer, this);
}

void QtClock::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A clock that sends its own pixels still paints like any widget when rendered into another device, as
    // grab() does: the toolkit then redirects its painting there.
    const bool toWindowSystem = m_windowPixels && !redirected(nullptr);
    if (!isAnimated()) {
        if (toWindowSystem)
            sendSoon(toDevice(event->region()));
        else
            QPainter(this).fillRect(rect(), m_settings.colorBackground);
        return;
    }
    // The window system may ask for a repaint of an unchanged frame: it is copied again, not drawn.
    const QDateTime moment = clockreading::now();
    QRegion changed;
    if (m_composer.isStale(moment, m_settings, m_imageSize))
        changed = composeFrame(moment);
    if (toWindowSystem) {
        sendSoon(toDevice(event->region()) + changed);
        return;
    }
    // What changed beyond the part asked for is sent too.
    if (m_windowPixels) {
        sendToWindow(changed);
    } else {
        const QRegion beyond = toWidget(changed) - event->region();
        if (!beyond.isEmpty())
            update(beyond);
    }
    QPainter painter(this);
    if (m_drawsInWindow) {
        m_composer.paint(&painter, toDevice(event->region()));
        return;
    }
    // A full-screen image lands 1:1 on the device pixels of a high-DPI screen.
    const QImage& frame = image();
    painter.drawImage(QRectF(0, 0, width(), height()), frame, QRectF(0, 0, frame.width(), frame.height()),
                      Qt::AutoColor);
}

QPaintEngine* QtClock::paintEngine() const
{
    // A clock that sends its own pixels has no engine of its own: the toolkit paints nothing into its window.
    return m_windowPixels ? nullptr : QWidget::paintEngine();
}

void QtClock::sendSoon(const QRegion& deviceRegion)
{
    // The toolkit asks twice for the whole window when it is mapped, once for the window system's exposure and
    // once of its own: what is asked for in one pass of the event loop is sent once, after it.
    if (m_unsent.isEmpty())
        QMetaObject::invokeMethod(this, &QtClock::sendUnsent, Qt::QueuedConnection);
    m_unsent += deviceRegion;
}

void QtClock::sendUnsent()
{
    const QRegion unsent = m_unsent;
    m_unsent = QRegion();
    if (m_windowPixels)
        sendToWindow(unsent);
}

void QtClock::sendToWindow(const QRegion& deviceRegion)
{
    // A window that does not show yet is sent its pixels when it does: the window system asks for them then.
    const QRegion region = deviceRegion & QRect(QPoint(0, 0), m_imageSize);
    const QWindow* window = windowHandle();
    if (region.isEmpty() || !window || !window->isExposed())
        return;
    if (window->winId() != m_pixelsWindow) {
        // The toolkit made the window anew: the pixels go to the new one, through the toolkit if need be.
        choosePixelPath();
        if (!m_windowPixels) {
            update();
            return;
        }
    }
    // The parts are drawn at once, in one image over all of them: a line cut by the edge of an image or a
    // clip is drawn from where it is cut, with edges a shade off those of a whole frame. Each part then
    // goes to the window system alone, so that the pixels between them stay as they are.
    const QRect area = region.boundingRect();
    QImage pixels = m_windowPixels->canvas(area);
    // Text is laid out at the window's resolution, as in a frame drawn in the window.
    const QImage& layout = layoutDevice();
    pixels.setDotsPerMeterX(layout.dotsPerMeterX());
    pixels.setDotsPerMeterY(layout.dotsPerMeterY());
    if (isAnimated()) {
        m_composer.paintInto(&pixels, region, area.topLeft());
    } else {
        QPainter painter(&pixels);
        painter.translate(-area.topLeft());
        painter.fillRect(area, m_settings.colorBackground);
    }
    m_windowPixels->send(pixels, region.translated(-area.topLeft()), area.topLeft());
}

QRegion QtClock::composeFrame(const QDateTime& moment)
{
    ++m_frameCount;
    if (m_drawsInWindow)
        return m_composer.prepare(m_imageSize, &layoutDevice(), moment, m_settings, m_pixelRatio);
    return m_composer.compose(image(), moment, m_settings, m_pixelRatio);
}

const QImage& QtClock::layoutDevice()
{
    // An image's resolution is whole dots a metre: the nearest gives back the widget's dots an inch.
    const int dotsPerMeterX = qRound(logicalDpiX() / 0.0254);
    const int dotsPerMeterY = qRound(logicalDpiY() / 0.0254);
    if (m_layoutDevice.dotsPerMeterX() != dotsPerMeterX)
        m_layoutDevice.setDotsPerMeterX(dotsPerMeterX);
    if (m_layoutDevice.dotsPerMeterY() != dotsPerMeterY)
        m_layoutDevice.setDotsPerMeterY(dotsPerMeterY);
    return m_layoutDevice;
}

QRegion QtClock::toDevice(const QRegion& widgetRegion) const
{
    if (m_pixelRatio == 1.0)
        return widgetRegion;
    // Whole device pixels to a logical one: each logical pixel is a square of them.
    const int ratio = int(m_pixelRatio);
    QRegion region;
    for (const QRect& rect : widgetRegion)
        region += QRect(rect.topLeft() * ratio, rect.size() * ratio);
    return region;
}

QRegion QtClock::toWidget(const QRegion& imageRegion) const
{
    if (m_drawsInWindow && m_pixelRatio == 1.0)
        return imageRegion & rect();
    const qreal scaleX = qreal(width()) / m_imageSize.width();
    const qreal scaleY = qreal(height()) / m_imageSize.height();
    QRegion region;
    for (const QRect& rect : imageRegion) {
        const QRectF scaled(rect.x() * scaleX, rect.y() * scaleY, rect.width() * scaleX, rect.height() * scaleY);
        // Unsmoothed stretching takes each widget pixel from one image pixel: a pixel more on each side holds
        // every one that shows a changed image pixel.
        region += scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    return region & rect();
}

void QtClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    replaceImage();
}

void QtClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // One wake-up at a time for the widget's life, however often it is shown.
    if (isAnimated() && !m_wakeTimer.isActive())
        checkFrame();
}

void QtClock::replaceImage()
{
    const QScreen* screen = screenOf(this);
    m_pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    m_imageSize = imageSize(screen ? screen->geometry().size() : QSize(1920, 1080), this->size(), m_pixelRatio);
    // The window's own pixels hold a frame that lands on them one to one: a second image as large as the
    // screen would only be copied into them, and at 3840 x 2160 it costs 32 MB.
    // A high-DPI screen of a whole number of device pixels to a logical one counts too; a fractional one would
    // split device pixels between logical ones.
    m_drawsInWindow = m_pixelRatio >= 1.0 && m_pixelRatio == std::floor(m_pixelRatio)
        && m_imageSize == this->size() * m_pixelRatio;
    m_image.reset();
    m_composer.invalidate();
    choosePixelPath();
}

void QtClock::choosePixelPath()
{
    // Asking for the native window of a widget that has none yet would make it before its time.
    QWindow* window = m_drawsInWindow && isWindow() && testAttribute(Qt::WA_WState_Created) ? windowHandle() : nullptr;
    if (!window) {
        m_windowPixels.reset();
        m_pixelsWindow = 0;
    } else if (!m_windowPixels || m_pixelsWindow != window->winId()) {
        m_windowPixels = platform::WindowPixels::forWindow(window);
        m_pixelsWindow = window->winId();
    }
    // Painted on screen, the window gets no backing store from the toolkit, which at 3840 x 2160 costs 32 MB
    // and a round trip to the server before each frame.
    setAttribute(Qt::WA_PaintOnScreen, m_windowPixels != nullptr);
}

const QImage& QtClock::frame() const
{
    static const QImage none;
    return m_drawsInWindow ? none : image();
}

QImage& QtClock::image() const
{
    if (!m_image) {
        m_image = std::make_unique<QImage>(m_imageSize, QImage::Format_RGB32);
        // A new image starts black rather than with whatever the allocator left.
        m_image->fill(Qt::black);
    }
    return *m_image;
}
