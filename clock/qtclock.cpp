#include "clock/qtclock.h"

#include "clock/clockreading.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <cmath>

namespace {
constexpr int kFrameIntervalMs = 40; // 25 frames a second

QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

QtClock::QtClock(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("QtClock"));
    setAutoFillBackground(false);
    m_settings = Settings::defaults();
    replaceImage();
}

QtClock::~QtClock() = default;

void QtClock::setSettings(const Settings& settings)
{
    m_settings = settings;
    // The next frame is asked for at once rather than at the next tick.
    if (m_composer.isStale(clockreading::now(), m_settings, m_image->size()))
        update();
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
    if (event->timerId() != m_frameTimer.timerId())
        return;
    // Each tick only asks whether the picture would change: a new second, minute or
    // millisecond in what the face shows, or a replaced picture file. An unchanged
    // frame costs neither the drawing nor the copy to the window system.
    if (m_composer.isStale(clockreading::now(), m_settings, m_image->size()))
        update();
}

void QtClock::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The window system may ask for a repaint of an unchanged frame: it is copied again, not drawn.
    const QDateTime moment = clockreading::now();
    if (m_composer.isStale(moment, m_settings, m_image->size())) {
        m_composer.compose(*m_image, moment, m_settings, m_pixelRatio);
        ++m_frameCount;
    }
    // A full-screen image lands 1:1 on the device pixels of a high-DPI screen.
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, width(), height()), *m_image, QRectF(0, 0, m_image->width(), m_image->height()),
                      Qt::AutoColor);
}

void QtClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    replaceImage();
}

void QtClock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // One frame timer for the widget's life, however often it is shown.
    if (!m_frameTimer.isActive())
        m_frameTimer.start(kFrameIntervalMs, Qt::CoarseTimer, this);
}

void QtClock::replaceImage()
{
    const QScreen* screen = screenOf(this);
    m_pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize size = imageSize(screen ? screen->geometry().size() : QSize(1920, 1080), this->size(), m_pixelRatio);
    auto image = std::make_unique<QImage>(size, QImage::Format_RGB32);
    // A new image starts black rather than with whatever the allocator left.
    image->fill(Qt::black);
    std::swap(m_image, image);
    m_composer.invalidate();
}
