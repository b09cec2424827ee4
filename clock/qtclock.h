#pragma once

#include "clock/framecomposer.h"
#include "clock/picturewatch.h"
#include "clock/settings.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <memory>

namespace platform {
class WallClockWatch;
class WindowPixels;
}

/// The widget that shows the clock: wakes when its picture may change (the wall clock's turn to something the face
/// shows, a finer step of the face, a changed setting or picture file, a clock or time zone set), renders a frame
/// at screen width, never of more pixels than the screen, into an off-screen image only when the picture would
/// change, and stretches that image into itself. A frame that would land pixel for pixel on the widget's device
/// pixels, as a full-screen clock's does, is drawn straight into the window, which keeps the rest of the last
/// frame; where the window system takes pixels straight from the program (X11), the toolkit then keeps no copy of
/// the window at all.
class QtClock : public QWidget
{
    Q_OBJECT

public:
    /// What a clock window shows: the clock, which animates by itself as the time goes on, or only the plain
    /// ColorBackground, which is drawn again only when the settings change or the window system asks.
    enum class Showing { Clock, PlainColour };

    explicit QtClock(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags(), Showing showing = Showing::Clock);
    ~QtClock() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Returns the off-screen image size for a widget of the given size on a screen of the given size: the
    /// widget's aspect ratio at the screen's width, or smaller where that would hold more pixels than the
    /// screen, in the screen's device pixels when it has pixelRatio of them to a logical pixel.
    static QSize imageSize(const QSize& screenSize, const QSize& widgetSize, qreal pixelRatio = 1.0);

    /// Returns the size for a clock that covers a host's window of the given size: that size, but no larger than
    /// the desktop of all screens each way, as no more of a window ever shows and its backing store is as large
    /// as the window.
    QSize sizeInHost(const QSize& hostSize) const;

    /// Returns the off-screen image the last frame was drawn into, or a null image for a clock drawn
    /// straight into its window.
    const QImage& frame() const;

    /// Returns whether the clock draws its frames straight into its window, without an off-screen image.
    bool drawsInWindow() const { return m_drawsInWindow; }

    /// Returns whether the clock sends its pixels to the window system itself, without the toolkit's copy of the
    /// window.
    bool sendsToWindowSystem() const { return m_windowPixels != nullptr; }

    /// Returns how many frames the clock has made since construction, drawn or taken for its window.
    int frameCount() const { return m_frameCount; }

    /// Returns whether the clock follows the time by itself, which a plain-colour window does not.
    bool isAnimated() const { return m_showing == Showing::Clock; }

    /// Returns the settings the clock is drawn with.
    const Settings& settings() const { return m_settings; }

public slots:
    /// Draws the clock with these settings from the next frame on, and asks for that frame now if it changes.
    void setSettings(const Settings& settings);

protected:
    QPaintEngine* paintEngine() const override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Asks for a frame when the picture would change, and sets the wake-up for the next possible change.
    void checkFrame();
    /// Draws the frame of the moment into the off-screen image, or takes it for the next paint when the
    /// clock draws in its window; returns the image's pixels that changed.
    QRegion composeFrame(const QDateTime& moment);
    /// Returns an image of the widget's logical resolution that nothing draws into, for laying out a frame
    /// drawn in the window: the faces ask a device for its resolution many times a frame, and a widget looks
    /// up its window and screen each time.
    const QImage& layoutDevice();
    /// Returns the device pixels of the widget's pixels in the region, for a clock that draws in its window.
    QRegion toDevice(const QRegion& widgetRegion) const;
    /// Returns the widget's pixels that show the image's pixels in the region.
    QRegion toWidget(const QRegion& imageRegion) const;
    /// Draws the device pixels of the region, of the last frame or the plain colour, and sends them to the
    /// window system.
    void sendToWindow(const QRegion& deviceRegion);
    /// Sends the device pixels of the region once the event loop has handled what is already queued, with
    /// everything else asked for until then.
    void sendSoon(const QRegion& deviceRegion);
    /// Sends what sendSoon() was asked for.
    void sendUnsent();
    /// Chooses whether the clock sends its pixels to the window system itself: only a window of its own that
    /// draws its frames in the window, and only once that window exists.
    void choosePixelPath();
    /// Sets the size of the off-screen image for the widget's size and screen; the image is made when used.
    void replaceImage();
    /// Returns the off-screen image, made black at its size when first used: a window is resized more than
    /// once before it is shown, and each image costs its whole size in fresh memory.
    QImage& image() const;

    const Showing m_showing;
    mutable std::unique_ptr<QImage> m_image;
    QSize m_imageSize;
    bool m_drawsInWindow = false;
    Settings m_settings;
    FrameComposer m_composer;
    QBasicTimer m_wakeTimer;
    PictureWatch* m_pictureWatch = nullptr;
    platform::WallClockWatch* m_wallClockWatch = nullptr;
    int m_frameCount = 0;
    qreal m_pixelRatio = 1.0;
    std::unique_ptr<platform::WindowPixels> m_windowPixels;
    WId m_pixelsWindow = 0;
    QRegion m_unsent;
    QImage m_layoutDevice{1, 1, QImage::Format_RGB32};
};
